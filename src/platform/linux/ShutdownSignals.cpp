/*
 * Turns SIGTERM, SIGINT and SIGHUP into a callback run by the Qt event loop: the handler writes a
 * byte into a socket pair, and a notifier on the other end reads it and calls the request. The
 * handlers are installed last, when the pair and its notifier are ready.
 */
#include "platform/ShutdownSignals.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int SignalPipe[2] = {-1, -1};

// Async-signal-safe: only a write to the pipe; the event loop does the rest.
void OnSignal(int)
{
  const char Byte = 1;
  [[maybe_unused]] const ssize_t Written = ::write(SignalPipe[1], &Byte, 1);
}
} // namespace

void InstallShutdownSignals(std::function<void()> OnRequest)
{
  if (SignalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0)
    return;
  for (int Fd : SignalPipe)
    ::fcntl(Fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(SignalPipe[1], F_SETFL, O_NONBLOCK);
  auto* Notifier =
      new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(
      Notifier, &QSocketNotifier::activated, Notifier, [Request = std::move(OnRequest)] {
        // Signals that arrive before the loop gets here are drained together, up to 16 bytes, and
        // make one request.
        char Buffer[16];
        [[maybe_unused]] const ssize_t Read = ::read(SignalPipe[0], Buffer, sizeof Buffer);
        Request();
      });
  struct sigaction Action = {};
  Action.sa_handler = OnSignal;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  for (int Sig : {SIGTERM, SIGINT, SIGHUP})
    ::sigaction(Sig, &Action, nullptr);
}
