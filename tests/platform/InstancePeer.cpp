// A stand-in program for the single-instance test: says "primary", "second" or "blocked" (then
// ends with 5) on standard output, prints every notice and every command it receives ("command
// change"; it takes the words of core/CommandLine.h, "quit" ends it, "stall" keeps it busy past
// the answer time, "linger" too, in an event loop of its own as a question would), and ends when
// its standard input closes. With "--send WORD" it is a command process instead: it sends WORD to
// the running copy, says "done", "refused", "nocopy" or "noanswer" and ends with 0, 1, 3 or 4;
// after a "quit" it also waits until no copy runs and says "ended".

#include "core/CommandLine.h"
#include "core/Common.h"
#include "core/Messages.h"
#include "engine/NoticeCodes.h"
#include "platform/Class_SingleInstance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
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

int Send(const QString& Word)
{
  TSingleInstance Sender(QString::fromLatin1(InstanceCaption), {});
  switch (Sender.SendCommand(Word)) {
  case TSingleInstance::crDone:
    Say("done");
    if (Word == QLatin1String("quit") && Sender.WaitUntilNoCopyRuns(20000))
      Say("ended");
    return 0;
  case TSingleInstance::crRefused:
    Say("refused");
    return 1;
  case TSingleInstance::crNoAnswer:
    Say("noanswer");
    return 4;
  case TSingleInstance::crNoCopy:
    break;
  }
  Say("nocopy");
  return 3;
}
} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication App(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--send")
    return Send(QString::fromLocal8Bit(argv[2]));
  TNoticeSink Sink;
  SetMainForm(&Sink);
  TSingleInstance Instance(
      QString::fromLatin1(InstanceCaption), [] { SendNotice(ncRunning); },
      [&App](const QString& Word) {
        std::printf("command %s\n", qPrintable(Word));
        std::fflush(stdout);
        if (Word == QLatin1String("quit"))
          App.quit();
        if (Word == QLatin1String("stall")) // as a copy busy past the sender's wait
          QThread::sleep(12);
        if (Word == QLatin1String("linger")) { // as a copy waiting for a question to be answered
          QEventLoop Question;
          QTimer::singleShot(12000, &Question, &QEventLoop::quit);
          Question.exec();
        }
        return RemoteCommandFromWord(Word).has_value();
      });
  if (Instance.NotifyRunningInstance()) {
    Say(Instance.Blocked() ? "blocked" : "second");
    return Instance.Blocked() ? 5 : 0;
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
