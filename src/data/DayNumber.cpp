/*
 * Converts calendar dates to day counts and back with Qt's date arithmetic from one fixed base
 * date.
 */
#include "data/DayNumber.h"

#include <QDate>

namespace {
// 30 December 1899 is day 0.
const QDate& DayZero()
{
  static const QDate Zero(1899, 12, 30);
  return Zero;
}
int TodayOverride = 0;
} // namespace

int DayNumberOf(int Year, int Month, int Day)
{
  // 1 January 1900 gives 2; an impossible date such as 30 February gives 0, the same as the base
  // day.
  return static_cast<int>(DayZero().daysTo(QDate(Year, Month, Day)));
}

void DateOfDayNumber(int DayNumber, int& Year, int& Month, int& Day)
{
  DayZero().addDays(DayNumber).getDate(&Year, &Month, &Day);
}

int TodayNumber()
{
  if (TodayOverride != 0)
    return TodayOverride;
  return static_cast<int>(DayZero().daysTo(QDate::currentDate()));
}

void SetTodayNumberForTesting(int DayNumber)
{
  TodayOverride = DayNumber;
}
