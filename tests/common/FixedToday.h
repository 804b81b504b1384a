#pragma once
// Today's day number fixed while the object lives, so that day rules and calendar texts do not
// depend on the date the tests run; the real date comes back on destruction.

class TFixedToday {
public:
  explicit TFixedToday(int DayNumber);
  ~TFixedToday();
  TFixedToday(const TFixedToday&) = delete;
  TFixedToday& operator=(const TFixedToday&) = delete;
};
