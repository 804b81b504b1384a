/*
 * Puts a limit on waiting for desktop services. RunTimed and RunToolToEnd both get their limit
 * from CallTimeoutMs, which throws before any work starts when no time is left. Time-outs are
 * raised as EServiceTimeout, apart from other failures.
 */
#include "platform/linux/TimedCall.h"

#include "platform/Platform.h"
#include "platform/ServiceDeadline.h"

#include <QDBusMessage>
#include <QProcess>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

int CallTimeoutMs(const std::string& What, int PerCallMs)
{
  const int Ms = TServiceDeadline::CallLimitMs(PerCallMs);
  if (Ms <= 0)
    throw EServiceTimeout(What + " did not answer in time");
  return Ms;
}

void ThrowCallError(const std::string& What, const QDBusMessage& Reply)
{
  const std::string Message = What + ": " + Reply.errorMessage().toStdString();
  if (Reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
      Reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
    throw EServiceTimeout(Message);
  throw EPlatformError(Message);
}

void RunTimed(std::function<void()> Work, const std::string& What, int TimeoutMs)
{
  const int Ms = CallTimeoutMs(What, TimeoutMs);
  if (TServiceDeadline::Guarded()) {
    Work();
    return;
  }
  // Shared with the worker, because after a time-out this function is gone while the detached
  // thread may still set the promise.
  auto Done = std::make_shared<std::promise<void>>();
  std::future<void> Result = Done->get_future();
  std::thread([Done, Work = std::move(Work)] {
    try {
      Work();
      Done->set_value();
    } catch (...) {
      Done->set_exception(std::current_exception());
    }
  }).detach();
  if (Result.wait_for(std::chrono::milliseconds(Ms)) != std::future_status::ready)
    throw EServiceTimeout(What + " did not answer in time");
  // Rethrows here what Work threw on the worker thread.
  Result.get();
}

void RunToolToEnd(const QString& Program, const QList<QString>& Arguments,
                  const std::string& What)
{
  QProcess P;
  P.setProgram(Program);
  P.setArguments(Arguments);
  P.setProcessChannelMode(QProcess::ForwardedChannels);
  P.start();
  if (!P.waitForStarted(CallTimeoutMs(What)))
    throw EPlatformError(What + " could not be started");
  // The limit is asked for again, since starting the tool has used part of the change's time.
  if (!P.waitForFinished(CallTimeoutMs(What))) {
    P.kill();
    // Lets the killed tool end before P is destroyed, but waits one second at most.
    P.waitForFinished(1000);
    throw EServiceTimeout(What + " did not finish in time");
  }
  if (P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0)
    throw EPlatformError(What + " failed");
}
