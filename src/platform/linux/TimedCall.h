#pragma once
// Runs a call to a desktop service with a time limit, so that a peer that hangs costs the tray a
// few seconds and a failure report, never a frozen program.

#include <functional>
#include <string>

inline constexpr int ServiceTimeoutMs = 5000;

// Runs Work on a worker thread and waits up to TimeoutMs. An exception of Work is raised here;
// a time-out raises EPlatformError naming What. Work must own everything it uses: on a time-out
// the worker is left to finish (or hang) on its own.
void RunTimed(std::function<void()> Work, const std::string& What,
              int TimeoutMs = ServiceTimeoutMs);
