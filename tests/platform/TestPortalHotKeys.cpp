// Hot keys through the desktop portal's GlobalShortcuts interface, on a private session bus
// with a stand-in portal (no real portal backend can run here): binding, refused triggers,
// re-applying unchanged keys without a new binding, pressed keys reaching the program, and a
// portal that never answers holding nothing up.

#include "platform/linux/Class_PortalHotKeys.h"
#include "shell/Class_HotKeys.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QtTest>

namespace {
QStringList Lines(const QString& Path)
{
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(F.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool Press(int Id)
{
  QDBusMessage Call =
      QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/wendelo/PortalStub",
                                     "org.wendelo.PortalStub", "Press");
  Call << QStringLiteral("wendelo-hotkey-%1").arg(Id);
  return QDBusConnection::sessionBus().call(Call, QDBus::Block, 10000).type() ==
         QDBusMessage::ReplyMessage;
}

TPortalHotKeys* InstallPortalKeys()
{
  auto P = std::make_unique<TPlatform>();
  auto Keys = std::make_unique<TPortalHotKeys>();
  TPortalHotKeys* Result = Keys.get();
  P->HotKeys = std::move(Keys);
  InstallPlatform(std::move(P));
  return Result;
}

// Waits until the keys asked for have been bound or refused.
bool Settle(TPortalHotKeys* Keys)
{
  if (Keys->Settled())
    return true;
  QSignalSpy Ended(Keys, &TPortalHotKeys::BindingEnded);
  return Ended.wait(20000);
}

void StartPortal(QProcess& Portal, const QStringList& Args)
{
  Portal.start(PORTAL_STUB, Args);
  QVERIFY(Portal.waitForReadyRead(30000));
}

void StopPortal(QProcess& Portal)
{
  InstallPlatform(nullptr); // closes the portal session while the portal is still there
  Portal.kill();
  Portal.waitForFinished(10000);
}
} // namespace

class TestPortalHotKeys : public QObject {
  Q_OBJECT
private slots:
  void triggers_data();
  void triggers();
  void noPortalRefuses();
  void bindAndPress();
  void silentPortalHoldsNothingUp();
};

void TestPortalHotKeys::triggers_data()
{
  QTest::addColumn<unsigned>("Mods");
  QTest::addColumn<unsigned>("Vk");
  QTest::addColumn<QString>("Trigger");
  QTest::newRow("Alt+F10") << 1u << 0x79u << "ALT+F10";
  QTest::newRow("Ctrl+Alt+A") << 3u << 0x41u << "CTRL+ALT+a";
  QTest::newRow("Num 5") << 0u << 0x65u << "KP_5";
  QTest::newRow("unknown") << 1u << 0xFFu << "";
}

void TestPortalHotKeys::triggers()
{
  QFETCH(unsigned, Mods);
  QFETCH(unsigned, Vk);
  QFETCH(QString, Trigger);
  QCOMPARE(TPortalHotKeys::TriggerOf(Mods, Vk), Trigger);
}

void TestPortalHotKeys::noPortalRefuses()
{
  TPortalHotKeys* Service = InstallPortalKeys();
  std::vector<int> Refused;
  THotKeys Keys([](int) {}, [&](int Id) { Refused.push_back(Id); });
  Keys.SetHotKey(0x8079, HotKeyNameChangeBG); // taken on; the portal's absence comes later
  QVERIFY(Settle(Service));
  QCOMPARE(Refused, std::vector<int>{Keys.IdAt(0)});
  // Known now: refused at once.
  QVERIFY(!Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
  QVERIFY(Keys.SetHotKey(0, HotKeyNameClearBG)); // no key asked for: nothing to refuse
  Keys.RemoveAll();
}

void TestPortalHotKeys::bindAndPress()
{
  QTemporaryDir Dir;
  const QString Record = Dir.filePath("bound");
  QProcess Portal;
  StartPortal(Portal, {Record, "CTRL+ALT+c"});
  TPortalHotKeys* Service = InstallPortalKeys();
  std::vector<int> Pressed;
  std::vector<int> Refused;
  {
    THotKeys Keys([&](int Id) { Pressed.push_back(Id); }, [&](int Id) { Refused.push_back(Id); });
    QVERIFY(Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
    QVERIFY(Keys.SetHotKey(0xC043, HotKeyNameClearBG)); // held elsewhere: refused later
    QVERIFY(Keys.SetHotKey(0x807B, HotKeyNameFavBG));
    QVERIFY(!Keys.SetHotKey(0x807B, HotKeyNameClearBG)); // held by the favourite key
    QVERIFY(Settle(Service));
    QVERIFY(Refused.empty()); // the clear key asked for CTRL+ALT+c no longer
    QVERIFY(Keys.SetHotKey(0xC043, HotKeyNameClearBG));
    QVERIFY(Settle(Service));
    QCOMPARE(Refused, std::vector<int>{Keys.IdAt(1)});
    const QStringList Bound = Lines(Record);
    QVERIFY2(Bound.last().contains("ALT+F10") && Bound.last().contains("ALT+F12"),
             qPrintable(Bound.join(" | ")));
    // The same keys again: no new binding, so the user is not asked again.
    QVERIFY(Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
    QVERIFY(Keys.SetHotKey(0x807B, HotKeyNameFavBG));
    QVERIFY(Service->Settled());
    QCOMPARE(Lines(Record), Bound);

    QVERIFY(Press(Keys.IdAt(2)));
    QTRY_COMPARE(Pressed, std::vector<int>{Keys.IdAt(2)});
    QVERIFY(Press(Keys.IdAt(0)));
    QTRY_COMPARE(Pressed.size(), size_t(2));
    QCOMPARE(Pressed[1], Keys.IdAt(0));
    Keys.RemoveAll();
  }
  StopPortal(Portal);
}

void TestPortalHotKeys::silentPortalHoldsNothingUp()
{
  QTemporaryDir Dir;
  QProcess Portal;
  StartPortal(Portal, {Dir.filePath("bound"), "--silent"});
  TPortalHotKeys* Service = InstallPortalKeys();
  {
    THotKeys Keys([](int) {});
    QVERIFY(Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
    QVERIFY(Keys.SetHotKey(0x807B, HotKeyNameFavBG));
    // The binding waits for the portal on its own thread; this one keeps running events.
    bool Ran = false;
    QTimer::singleShot(50, [&Ran] { Ran = true; });
    QTRY_VERIFY_WITH_TIMEOUT(Ran, 2000);
    QVERIFY(!Service->Settled());
    Keys.RemoveAll();
  }
  // Ending while the binding still waits does not wait for the portal.
  QElapsedTimer Clock;
  Clock.start();
  StopPortal(Portal);
  QVERIFY2(Clock.elapsed() < 20000, "ending waited for the portal's answer");
}

QTEST_MAIN(TestPortalHotKeys)
#include "TestPortalHotKeys.moc"
