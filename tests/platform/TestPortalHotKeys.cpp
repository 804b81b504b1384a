// Hot keys through the desktop portal's GlobalShortcuts interface, on a private session bus
// with a stand-in portal (no real portal backend can run here): binding, refused triggers,
// re-applying unchanged keys without a new binding, and pressed keys reaching the program.

#include "platform/linux/Class_PortalHotKeys.h"
#include "shell/Class_HotKeys.h"

#include <QDBusConnection>
#include <QDBusMessage>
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

void InstallPortalKeys()
{
  auto P = std::make_unique<TPlatform>();
  P->HotKeys = std::make_unique<TPortalHotKeys>();
  InstallPlatform(std::move(P));
}
} // namespace

class TestPortalHotKeys : public QObject {
  Q_OBJECT
private slots:
  void triggers_data();
  void triggers();
  void noPortalRefuses();
  void bindAndPress();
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
  InstallPortalKeys();
  THotKeys Keys([](int) {});
  QVERIFY(!Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
  QVERIFY(Keys.SetHotKey(0, HotKeyNameClearBG)); // no key asked for: nothing to refuse
  Keys.RemoveAll();
}

void TestPortalHotKeys::bindAndPress()
{
  QTemporaryDir Dir;
  const QString Record = Dir.filePath("bound");
  QProcess Portal;
  Portal.start(PORTAL_STUB, {Record, "CTRL+ALT+c"});
  QVERIFY(Portal.waitForReadyRead(30000));
  InstallPortalKeys();
  std::vector<int> Pressed;
  {
    THotKeys Keys([&](int Id) { Pressed.push_back(Id); });
    QVERIFY(Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
    QVERIFY(!Keys.SetHotKey(0xC043, HotKeyNameClearBG)); // held elsewhere
    QVERIFY(Keys.SetHotKey(0x807B, HotKeyNameFavBG));
    QVERIFY(!Keys.SetHotKey(0x807B, HotKeyNameClearBG)); // held by the favourite key
    const QStringList Bound = Lines(Record);
    QVERIFY2(Bound.last().contains("ALT+F10") && Bound.last().contains("ALT+F12"),
             qPrintable(Bound.join(" | ")));
    // The same keys again: no new binding, so the user is not asked again.
    QVERIFY(Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
    QVERIFY(Keys.SetHotKey(0x807B, HotKeyNameFavBG));
    QCOMPARE(Lines(Record), Bound);

    QVERIFY(Press(Keys.IdAt(2)));
    QTRY_COMPARE(Pressed, std::vector<int>{Keys.IdAt(2)});
    QVERIFY(Press(Keys.IdAt(0)));
    QTRY_COMPARE(Pressed.size(), size_t(2));
    QCOMPARE(Pressed[1], Keys.IdAt(0));
    Keys.RemoveAll();
  }
  InstallPlatform(nullptr); // closes the portal session while the portal is still there
  Portal.kill();
  Portal.waitForFinished(10000);
}

QTEST_MAIN(TestPortalHotKeys)
#include "TestPortalHotKeys.moc"
