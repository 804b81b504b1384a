// A stand-in program for the single-instance test: says "primary" or "second" on standard
// output, prints every notice it receives, and ends when its standard input closes.

#include "core/Common.h"
#include "core/Messages.h"
#include "engine/NoticeCodes.h"
#include "platform/Class_SingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {
class TNoticeSink : public QObject {
public:
  bool event(QEvent* E) override
  {
    if (E->type() != QEvent::Type(UM_NOTICE))
      return QObject::event(E);
    std::printf("notice %d\n", int(static_cast<TMessageEvent*>(E)->WParam));
    std::fflush(stdout);
    return true;
  }
};

void Say(const char* Text)
{
  std::printf("%s\n", Text);
  std::fflush(stdout);
}
} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication App(argc, argv);
  TNoticeSink Sink;
  SetMainForm(&Sink);
  TSingleInstance Instance(QString::fromLatin1(InstanceCaption), [] { SendNotice(ncRunning); });
  if (Instance.NotifyRunningInstance()) {
    Say("second");
    return 0;
  }
  Say(Instance.Listening() ? "primary" : "alone");
  QSocketNotifier Input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&Input, &QSocketNotifier::activated, [&] {
    char Buf[64];
    if (::read(STDIN_FILENO, Buf, sizeof Buf) <= 0)
      App.quit();
  });
  return App.exec();
}
