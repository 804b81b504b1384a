#pragma once
// Day numbers: a date as the whole number of days since 30 December 1899 (day 0), the form every
// stored date takes (the settings' dates, a calendar style's date).

// Days since 30 December 1899 of today's local date.
int TodayNumber();
// Day number <-> calendar date.
int DayNumberOf(int Year, int Month, int Day);
void DateOfDayNumber(int DayNumber, int& Year, int& Month, int& Day);
// Test seam: a fixed "today"; 0 returns to the clock.
void SetTodayNumberForTesting(int DayNumber);
