#pragma once
// One time limit for every desktop-service call a change makes on a thread (D-Bus calls,
// helper processes, sockets), so that a slow desktop costs one change at most the limit however
// many calls its route takes. Without a limit set, each call keeps its own.

#include <chrono>

class TServiceDeadline {
public:
  // Sets the limit for the calls made on this thread until the object goes; an enclosing limit
  // that ends sooner stays in force. Guarded says that whoever started this thread already waits
  // no longer than the limit and abandons the thread after it, so a call that cannot be given a
  // time-out may simply run here.
  TServiceDeadline(int Ms, bool Guarded);
  ~TServiceDeadline();
  TServiceDeadline(const TServiceDeadline&) = delete;
  TServiceDeadline& operator=(const TServiceDeadline&) = delete;

  // How long one call may wait: PerCallMs, or what is left of the limit when that is less; 0
  // when the limit has passed.
  static int CallLimitMs(int PerCallMs);
  // True while a guarded limit is set on this thread.
  static bool Guarded();

private:
  using TClock = std::chrono::steady_clock;
  TClock::time_point FSavedEnd;
  bool FSavedSet;
  bool FSavedGuarded;
};
