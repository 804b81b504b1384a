// The process entry: shared state, the single-instance road, the message loop, the saves.

#include "core/Common.h"
#include "core/Messages.h"
#include "engine/NoticeCodes.h"
#include "platform/Class_SingleInstance.h"
#include "platform/NativePlatform.h"
#include "platform/ShutdownSignals.h"
#include "shell/Class_ImageList.h"
#include "shell/Form_Main.h"

#include <QApplication>
#include <QPointer>
#include <QSessionManager>

namespace {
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
} // namespace

int main(int argc, char* argv[])
{
  // Qt needs its application object before the folders can be found; everything else follows
  // the start-up order.
  QApplication App(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(ProductName));
  QApplication::setApplicationDisplayName(QString::fromLatin1(AppTitle));
  QApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion));
  QApplication::setDesktopFileName(QStringLiteral("wendelo"));
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(AppIcon());
  InstallPlatform(CreateNativePlatform());
  InitSharedState();

  int Result = 0;
  {
    TSingleInstance Instance(QString::fromLatin1(InstanceCaption), [] { SendNotice(ncRunning); });
    if (!Instance.NotifyRunningInstance()) {
      auto Main = std::make_unique<TFrmMain>();
      // A log-out, SIGTERM, SIGINT or SIGHUP ends the program the normal way.
      InstallShutdownSignals([] { QCoreApplication::quit(); });
      QObject::connect(&App, &QGuiApplication::commitDataRequest, &App,
                       [](QSessionManager&) { QCoreApplication::quit(); });
      Result = QApplication::exec();
      DestroyWindows(Main);
    }
  }
  DoneSharedState();
  return Result;
}
