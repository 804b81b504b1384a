// The process entry: the command line, shared state, the single-instance road, the message loop,
// the saves.

#include "core/CommandLine.h"
#include "core/Common.h"
#include "core/Messages.h"
#include "core/ProgramEnd.h"
#include "engine/Class_ChangeRoad.h"
#include "engine/NoticeCodes.h"
#include "platform/Class_SingleInstance.h"
#include "platform/FreeMemory.h"
#include "platform/NativePlatform.h"
#include "platform/ShutdownSignals.h"
#include "shell/Form_Main.h"

#include <QApplication>
#include <QLockFile>
#include <QPointer>
#include <QSessionManager>
#include <cstdio>

namespace {
// How long "wendelo --quit" waits for the running copy to have saved its settings and ended.
constexpr int QuitWaitMs = 20000;

// Windows go first, the most recently created first and the main window last.
void DestroyWindows(std::unique_ptr<TFrmMain>& Main)
{
  const QWidgetList TopLevels = QApplication::topLevelWidgets();
  QList<QPointer<QWidget>> Others;
  for (QWidget* W : TopLevels) {
    // Only the program's own forms: Qt keeps private top-level helpers (tray, tool tips).
    if (W != Main.get() && QByteArray(W->metaObject()->className()).startsWith("TFrm"))
      Others.prepend(W);
  }
  for (const QPointer<QWidget>& W : Others)
    delete W.data();
  Main.reset();
}

// Qt's own requests to quit (the session manager's "die", among others) take the program's
// road too: QGuiApplication would first ask every window to close, and a dialog may refuse.
class TQuitRequests : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Watched == QCoreApplication::instance() && Event->type() == QEvent::Quit) {
      EndProgram();
      return true;
    }
    return QObject::eventFilter(Watched, Event);
  }
};

void Print(std::FILE* Stream, const QString& Text)
{
  std::fputs(Text.toLocal8Bit().constData(), Stream);
  std::fflush(Stream);
}

// Help, version, a wrong command line, or one command for the running copy: no display, no
// shared state, and this process never becomes the running copy.
int RunCommandLine(int& argc, char* argv[], const TCommandLine& Line)
{
  switch (Line.Action) {
  case TCommandLine::clHelp:
    Print(stdout, CommandLineHelp());
    return 0;
  case TCommandLine::clVersion:
    Print(stdout, CommandLineVersion());
    return 0;
  case TCommandLine::clError:
    Print(stderr, QStringLiteral("wendelo: %1\n").arg(Line.Error) + CommandLineUsage() +
                      QStringLiteral("Try \"wendelo --help\" for more.\n"));
    return 2;
  default:
    break;
  }
  QCoreApplication App(argc, argv);
  const QString Word = RemoteCommandWord(Line.Command);
  TSingleInstance Instance(QString::fromLatin1(InstanceCaption), {});
  switch (Instance.SendCommand(Word)) {
  case TSingleInstance::crDone:
    // The copy saves its settings on its way out: --quit returns once that is done.
    if (Line.Command == TRemoteCommand::Quit && !Instance.WaitUntilNoCopyRuns(QuitWaitMs)) {
      Print(stderr, QStringLiteral("wendelo --quit: the running copy has not ended yet\n"));
      return 1;
    }
    return 0;
  case TSingleInstance::crRefused:
    Print(stderr, QStringLiteral("wendelo --%1: the running copy refused the command\n").arg(Word));
    return 1;
  case TSingleInstance::crNoAnswer:
    Print(stderr, QStringLiteral("wendelo --%1: the running copy did not answer in time (is it "
                                 "waiting for an answer to a question?)\n")
                      .arg(Word));
    return 1;
  case TSingleInstance::crNoCopy:
    break;
  }
  Print(stderr, QStringLiteral("wendelo --%1: Wendelo is not running\n").arg(Word));
  return 1;
}
} // namespace

int main(int argc, char* argv[])
{
  // The command line first: the program's own options need neither a display nor its state.
  QStringList Arguments;
  for (int I = 0; I < argc; ++I)
    Arguments << QString::fromLocal8Bit(argv[I]);
  const TCommandLine Line = ParseCommandLine(Arguments);
  if (Line.Action != TCommandLine::clRun)
    return RunCommandLine(argc, argv, Line);
  KeepLargeBuffersOffTheHeap();

  // The hidden main window's menu bar only holds the tray menu: looking for a global menu bar
  // on the session bus (and starting one when there is no bus) would be for nothing.
  QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  // The single-instance lock outlives the application object: given back last, it tells
  // "wendelo --quit" that this copy has ended, not only that it has saved.
  std::unique_ptr<QLockFile> InstanceLock;
  // Qt needs its application object before the folders can be found; everything else follows
  // the start-up order.
  QApplication App(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(ProductName));
  QApplication::setApplicationDisplayName(QString::fromLatin1(AppTitle));
  QApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion));
  QApplication::setDesktopFileName(QStringLiteral("wendelo"));
  QApplication::setQuitOnLastWindowClosed(false);
  InstallPlatform(CreateNativePlatform());
  InitSharedState();

  int Result = 0;
  {
    TFrmMain* MainForm = nullptr;
    TSingleInstance Instance(
        QString::fromLatin1(InstanceCaption), [] { SendNotice(ncRunning); },
        [&MainForm](const QString& Word) { return MainForm && MainForm->RunCommand(Word); });
    if (!Instance.NotifyRunningInstance()) {
      // Changes compose and reach the desktop on a worker; the road outlives the windows.
      auto Road = std::make_unique<TChangeRoad>();
      auto Main = std::make_unique<TFrmMain>();
      MainForm = Main.get();
      // A log-out, SIGTERM, SIGINT or SIGHUP ends the program the normal way, never asking and
      // never cancelling the log-out.
      InstallShutdownSignals(EndProgram);
      QObject::connect(&App, &QGuiApplication::commitDataRequest, &App,
                       [](QSessionManager&) { EndProgram(); });
      TQuitRequests QuitRequests;
      App.installEventFilter(&QuitRequests);
      Result = QApplication::exec();
      App.removeEventFilter(&QuitRequests);
      // No more commands; the lock is kept until the settings are saved, so a later copy (and
      // "wendelo --quit", which waits for it) finds them saved.
      Instance.StopListening();
      MainForm = nullptr;
      DestroyWindows(Main);
      Road.reset();
    } else if (Instance.Blocked()) {
      // Never a silent 0: this start found no copy to tell and may not become the copy.
      Print(stderr, QStringLiteral("wendelo: cannot start: another copy seems to run but does not "
                                   "answer, or there is no private folder for its lock "
                                   "($XDG_RUNTIME_DIR or ~/.cache/Wendelo)\n"));
      Result = 1;
    }
    // A start that may not run writes nothing: a copy may be running and saving.
    DoneSharedState(!Instance.Blocked());
    InstanceLock = Instance.TakeLock();
  }
  return Result;
}
