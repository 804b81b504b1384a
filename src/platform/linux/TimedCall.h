#pragma once
// Runs a call to a desktop service with a time limit, so that a peer that hangs costs the tray a
// few seconds and a failure report, never a frozen program.

#include <functional>
#include <string>

class QDBusMessage;
class QString;
template <typename T> class QList;

inline constexpr int ServiceTimeoutMs = 5000;

// The time one service call may wait: ServiceTimeoutMs, or what is left of the change's limit
// (TServiceDeadline). Raises EPlatformError naming What when nothing is left.
int CallTimeoutMs(const std::string& What, int PerCallMs = ServiceTimeoutMs);

// Raises the error of a D-Bus call's reply: EServiceTimeout when the service gave no answer.
void ThrowCallError(const std::string& What, const QDBusMessage& Reply);

// Runs Work on a worker thread and waits up to TimeoutMs (or what is left of the change's limit).
// An exception of Work is raised here; a time-out raises EPlatformError naming What. Work must
// own everything it uses: on a time-out the worker is left to finish (or hang) on its own. On a
// thread whose starter already abandons it after the limit, Work simply runs here.
void RunTimed(std::function<void()> Work, const std::string& What,
              int TimeoutMs = ServiceTimeoutMs);

// Runs a desktop's command-line tool to its end within the call limit, its output passed on.
// Raises EPlatformError naming What when it cannot start or does not end with status 0, and
// EServiceTimeout (after killing it) when it does not end in time.
void RunToolToEnd(const QString& Program, const QList<QString>& Arguments,
                  const std::string& What);
