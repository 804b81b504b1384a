// Desktop settings services that are absent or stuck, on a private session bus
// (run-session.sh --dbus) where nothing has started the real daemons: every route fails within
// its time limit instead of freezing the tray.

#include "platform/Platform.h"
#include "platform/linux/Class_LinuxWallpaper.h"

#include <QtTest>

class TestDesktopFaults : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void stuckService_data();
  void stuckService();
  void absentPlasmaFails();

private:
  QTemporaryDir Dir;
  QString Bg;
};

void TestDesktopFaults::initTestCase()
{
  QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run through run-session.sh");
  Bg = Dir.filePath("bg.bmp");
  QFile F(Bg);
  QVERIFY(F.open(QIODevice::WriteOnly));
  F.write("bitmap");
}

void TestDesktopFaults::stuckService_data()
{
  QTest::addColumn<int>("Kind");
  QTest::addColumn<QString>("Service");
  // The stub takes the name before anything activates the real daemon behind it.
  QTest::newRow("GNOME, dconf stuck") << int(TDesktopKind::Gnome) << "ca.desrt.dconf";
  QTest::newRow("XFCE, xfconfd stuck") << int(TDesktopKind::Xfce) << "org.xfce.Xfconf";
  QTest::newRow("Plasma stuck") << int(TDesktopKind::Kde) << "org.kde.plasmashell";
}

void TestDesktopFaults::stuckService()
{
  QFETCH(int, Kind);
  QFETCH(QString, Service);
  QProcess Stub;
  Stub.start(HANG_STUB, {Service});
  QVERIFY(Stub.waitForReadyRead(30000));
  TLinuxWallpaper Setter(static_cast<TDesktopKind>(Kind), TSessionKind::X11);
  QVERIFY_THROWS_EXCEPTION(EPlatformError, Setter.ApplyWallpaper(Bg.toStdString(), 2));
  Stub.kill();
  Stub.waitForFinished(10000);
}

void TestDesktopFaults::absentPlasmaFails()
{
  // No shell on the bus, and none to activate.
  TLinuxWallpaper Setter(TDesktopKind::Kde, TSessionKind::Wayland);
  QVERIFY_THROWS_EXCEPTION(EPlatformError, Setter.ApplyWallpaper(Bg.toStdString(), 2));
}

QTEST_MAIN(TestDesktopFaults)
#include "TestDesktopFaults.moc"
