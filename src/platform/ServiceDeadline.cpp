/*
 * Keeps one record per thread of the limit in force. A constructor saves that record in its object
 * and moves the end only to an earlier time, and the destructor writes the saved copy back, so
 * nested objects must go in the reverse order of their making.
 */
#include "platform/ServiceDeadline.h"

#include <algorithm>

namespace {
struct TThreadLimit {
  std::chrono::steady_clock::time_point End;
  bool Set = false;
  bool Guarded = false;
};
thread_local TThreadLimit Limit;
} // namespace

TServiceDeadline::TServiceDeadline(int Ms, bool Guarded)
    : FSavedEnd(Limit.End), FSavedSet(Limit.Set), FSavedGuarded(Limit.Guarded)
{
  const TClock::time_point End = TClock::now() + std::chrono::milliseconds(Ms);
  if (!Limit.Set || End < Limit.End)
    Limit.End = End;
  Limit.Set = true;
  Limit.Guarded = Limit.Guarded || Guarded;
}

TServiceDeadline::~TServiceDeadline()
{
  Limit.End = FSavedEnd;
  Limit.Set = FSavedSet;
  Limit.Guarded = FSavedGuarded;
}

int TServiceDeadline::CallLimitMs(int PerCallMs)
{
  if (!Limit.Set)
    return PerCallMs;
  const auto Left =
      std::chrono::duration_cast<std::chrono::milliseconds>(Limit.End - TClock::now()).count();
  // With 80 ms left, a call asking for 200 gets 80; once the end has passed, Left is negative and
  // the result is 0.
  return static_cast<int>(std::clamp<long long>(Left, 0, PerCallMs));
}

bool TServiceDeadline::Guarded()
{
  return Limit.Guarded;
}
