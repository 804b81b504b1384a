// The file manager request on a private session bus: a stand-in for the freedesktop file manager
// interface gets the file's address; with no file manager on the bus the caller hears of it.

#include "platform/linux/Class_FileManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtTest>

namespace {
const QString Service = QStringLiteral("org.freedesktop.FileManager1");

class TStandIn : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
  QStringList Shown;
  QString StartupId = QStringLiteral("unset");

public slots:
  Q_SCRIPTABLE void ShowItems(const QStringList& Uris, const QString& Startup)
  {
    Shown << Uris;
    StartupId = Startup;
  }
};
} // namespace

class TestFileManager : public QObject {
  Q_OBJECT

private slots:
  void showsTheFileSelected()
  {
    QDBusConnection Stub = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stand-in");
    QVERIFY(Stub.isConnected());
    TStandIn StandIn;
    QVERIFY(Stub.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &StandIn,
                                QDBusConnection::ExportScriptableSlots));
    QVERIFY(Stub.registerService(Service));

    TFileManager Manager;
    bool Failed = false;
    // Spaces, a hash and a non-ASCII letter: the address is encoded, never cut at the '#'.
    Manager.ShowItem("/tmp/sea side/été #1.jpg", [&Failed] { Failed = true; });
    QTRY_COMPARE(StandIn.Shown,
                 QStringList{QStringLiteral("file:///tmp/sea%20side/%C3%A9t%C3%A9%20%231.jpg")});
    QCOMPARE(StandIn.StartupId, QString());
    QTest::qWait(100);
    QVERIFY(!Failed);

    Stub.unregisterService(Service);
    Stub.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus("stand-in");
  }

  void noFileManagerIsReported()
  {
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(Service).value());
    TFileManager Manager;
    bool Failed = false;
    Manager.ShowItem("/tmp/a.jpg", [&Failed] { Failed = true; });
    QTRY_VERIFY(Failed);
  }
};

QTEST_GUILESS_MAIN(TestFileManager)
#include "TestFileManager.moc"
