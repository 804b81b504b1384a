/*
 * Sets and clears a day number that the whole program shares.
 */
#include "FixedToday.h"

#include "core/Common.h"

TFixedToday::TFixedToday(int DayNumber)
{
  SetTodayNumberForTesting(DayNumber);
}

TFixedToday::~TFixedToday()
{
  // Ends the override altogether; an enclosing object's day is not restored.
  SetTodayNumberForTesting(0);
}
