// The yardstick of the start-up benchmark: the least a Qt 6 tray program does before its icon is
// in the tray (the application object, an icon drawn in memory, a small menu).

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv)
{
  QApplication App(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QPixmap Picture(22, 22);
  Picture.fill(Qt::darkCyan);
  QMenu Menu;
  Menu.addAction(QStringLiteral("Change background"));
  Menu.addAction(QStringLiteral("Settings..."));
  Menu.addSeparator();
  Menu.addAction(QStringLiteral("Exit"), &App, &QApplication::quit);
  QSystemTrayIcon Icon{QIcon(Picture)};
  Icon.setToolTip(QStringLiteral("minimal tray"));
  Icon.setContextMenu(&Menu);
  Icon.show();
  return QApplication::exec();
}
