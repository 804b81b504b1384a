// The process entry: shared state, the single-instance road, the message loop, the saves.

#include "core/Common.h"
#include "platform/NativePlatform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
  // Qt needs its application object before the folders can be found; everything else follows
  // the start-up order.
  QApplication App(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(ProductName));
  QApplication::setApplicationDisplayName(QString::fromLatin1(AppTitle));
  QApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion));
  QApplication::setQuitOnLastWindowClosed(false);
  InstallPlatform(CreateNativePlatform());

  InitSharedState();
  // Until the main window exists the process only brings its state up and saves it again.
  DoneSharedState();
  return 0;
}
