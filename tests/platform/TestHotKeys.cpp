// THotKeys over the in-memory hot-key service, the key tables and the screen-mode filter.

#include "platform/Class_HotKeyIds.h"
#include "platform/ScreenModes.h"
#include "platform/VirtualKeys.h"
#include "platform/fake/FakePlatform.h"
#include "shell/Class_HotKeys.h"

#include <QtTest>

Q_DECLARE_METATYPE(TShortCut)

class TestHotKeys : public QObject {
  Q_OBJECT
private slots:
  void init() { Fake = &InstallFakePlatform(); }

  void keyTable_data();
  void keyTable();
  void everyKnownKeyRoundTrips();
  void registersByNameAndWithdraws();
  void refusedKeysAndShiftDropped();
  void removeAtShiftsAndFreesIdentifiers();
  void pressedKeyReachesCallback();
  void identifiersAreReusedAfterRelease();
  void screenModeFilter();

private:
  TFakePlatform* Fake = nullptr;
};

void TestHotKeys::keyTable_data()
{
  QTest::addColumn<TShortCut>("ShortCut");
  QTest::addColumn<unsigned>("Keysym");
  QTest::addColumn<QString>("Text");
  QTest::newRow("Alt+F10") << TShortCut(0x8079) << 0xFFC7u << "Alt+F10";
  QTest::newRow("Alt+F12") << TShortCut(0x807B) << 0xFFC9u << "Alt+F12";
  QTest::newRow("Ctrl+Shift+A") << TShortCut(0x6041) << 0x61u << "Ctrl+Shift+A";
  QTest::newRow("Ctrl+Alt+7") << TShortCut(0xC037) << 0x37u << "Ctrl+Alt+7";
  QTest::newRow("Alt+Left") << TShortCut(0x8025) << 0xFF51u << "Alt+Left";
  QTest::newRow("Ctrl+Num 5") << TShortCut(0x4065) << 0xFFB5u << "Ctrl+Num+5";
  QTest::newRow("Ctrl+Delete") << TShortCut(0x402E) << 0xFFFFu << "Ctrl+Del";
  QTest::newRow("F24") << TShortCut(0x0087) << 0xFFD5u << "F24";
  QTest::newRow("none") << TShortCut(0) << 0u << "";
  QTest::newRow("unknown key") << TShortCut(0x80FF) << 0u << "";
}

void TestHotKeys::keyTable()
{
  QFETCH(TShortCut, ShortCut);
  QFETCH(unsigned, Keysym);
  QFETCH(QString, Text);
  const unsigned Vk = ShortCut & 0x1FFF;
  QCOMPARE(XKeysymOfVirtualKey(Vk), Keysym);
  QCOMPARE(QString::fromStdString(ShortCutText(ShortCut)), Text);
  QCOMPARE(QString::fromStdString(THotKeys::ShortCutText(ShortCut)), Text);
  if (Keysym != 0) {
    QCOMPARE(VirtualKeyOfXKeysym(Keysym), Vk);
    QCOMPARE(ShortCutOfKeySequence(KeySequenceOfShortCut(ShortCut)), ShortCut);
  }
}

// Both directions of every row agree, so no key turns into another on the way.
void TestHotKeys::everyKnownKeyRoundTrips()
{
  int Known = 0;
  for (unsigned Vk = 1; Vk < 0x100; ++Vk) {
    const unsigned Keysym = XKeysymOfVirtualKey(Vk);
    if (Keysym == 0) {
      QVERIFY(QtKeyOfVirtualKey(Vk).key() == Qt::Key(0));
      continue;
    }
    ++Known;
    QCOMPARE(VirtualKeyOfXKeysym(Keysym), Vk);
    QCOMPARE(VirtualKeyOfQtKey(QtKeyOfVirtualKey(Vk)), Vk);
  }
  QVERIFY(Known >= 26 + 10 + 10 + 24 + 4);
}

void TestHotKeys::registersByNameAndWithdraws()
{
  THotKeys Keys([](int) {});
  QVERIFY(Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
  QVERIFY(Keys.SetHotKey(0x807A, HotKeyNameClearBG));
  QVERIFY(Keys.SetHotKey(0x807B, HotKeyNameFavBG));
  QCOMPARE(Keys.Count(), 3);
  const int ChangeId = Keys.IdAt(0);
  QCOMPARE(Fake->FakeHotKeys->Registered.at(ChangeId),
           std::make_pair(IGlobalHotKeys::ModAlt, 0x79u));
  // Applying the same settings again keeps the entries and their identifiers.
  QVERIFY(Keys.SetHotKey(0x8079, "WENDELO change background hotkey"));
  QCOMPARE(Keys.Count(), 3);
  QCOMPARE(Keys.IdAt(0), ChangeId);
  // A changed key replaces the old one; 0 withdraws and succeeds.
  QVERIFY(Keys.SetHotKey(0x4041, HotKeyNameChangeBG));
  QCOMPARE(Fake->FakeHotKeys->Registered.at(ChangeId),
           std::make_pair(IGlobalHotKeys::ModControl, 0x41u));
  for (const char* Name : {HotKeyNameChangeBG, HotKeyNameClearBG, HotKeyNameFavBG})
    QVERIFY(Keys.SetHotKey(0, Name));
  QVERIFY(Fake->FakeHotKeys->Registered.empty());
  QCOMPARE(Keys.Count(), 3);
  Keys.RemoveAll();
}

void TestHotKeys::refusedKeysAndShiftDropped()
{
  THotKeys Keys([](int) {});
  Fake->FakeHotKeys->Taken.push_back({IGlobalHotKeys::ModAlt, 0x7A});
  QVERIFY(Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
  QVERIFY(!Keys.SetHotKey(0x807A, HotKeyNameClearBG)); // held by another program
  QVERIFY(!Keys.SetHotKey(0x8079, HotKeyNameFavBG));   // held by the change key
  QCOMPARE(Fake->FakeHotKeys->Registered.size(), size_t(1));
  // Ctrl+Shift+B registers as Ctrl+B.
  QVERIFY(Keys.SetHotKey(0x6042, HotKeyNameFavBG));
  QCOMPARE(Fake->FakeHotKeys->Registered.at(Keys.IdAt(2)),
           std::make_pair(IGlobalHotKeys::ModControl, 0x42u));
  // A key refused after a change leaves the command without a key; the old one is gone.
  QVERIFY(!Keys.SetHotKey(0x807A, HotKeyNameChangeBG));
  QVERIFY(!Fake->FakeHotKeys->Registered.count(Keys.IdAt(0)));
  Keys.RemoveAll();
}

void TestHotKeys::removeAtShiftsAndFreesIdentifiers()
{
  THotKeys Keys([](int) {});
  QVERIFY(Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
  QVERIFY(Keys.SetHotKey(0x807A, HotKeyNameClearBG));
  const int ClearId = Keys.IdAt(1);
  Keys.RemoveAt(0);
  QCOMPARE(Keys.Count(), 1);
  QCOMPARE(Keys.IdAt(0), ClearId);
  QCOMPARE(Keys.IdAt(1), -1);
  Keys.RemoveAt(5); // out of range: nothing
  Keys.RemoveAll();
  QCOMPARE(Keys.Count(), 0);
  QVERIFY(Fake->FakeHotKeys->Registered.empty());
}

void TestHotKeys::pressedKeyReachesCallback()
{
  std::vector<int> Pressed;
  {
    THotKeys Keys([&](int Id) { Pressed.push_back(Id); });
    QVERIFY(Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
    QVERIFY(Keys.SetHotKey(0x807B, HotKeyNameFavBG));
    QVERIFY(Fake->FakeHotKeys->Press(Keys.IdAt(1)));
    QCOMPARE(Pressed, std::vector<int>{Keys.IdAt(1)});
    Keys.RemoveAll();
  }
  QVERIFY(!Fake->FakeHotKeys->Handler); // the object's end detaches its callback
}

// Re-registering many times takes no new references: after RemoveAll the numbers are free again.
void TestHotKeys::identifiersAreReusedAfterRelease()
{
  THotKeys Keys([](int) {});
  for (int I = 0; I < 5; ++I)
    QVERIFY(Keys.SetHotKey(0x8079, HotKeyNameChangeBG));
  const int Id = Keys.IdAt(0);
  Keys.RemoveAll();
  QCOMPARE(Fake->FakeHotKeys->Ids.Acquire("another name"), Id);

  THotKeyIds Ids;
  QCOMPARE(Ids.Acquire("A"), 0);
  QCOMPARE(Ids.Acquire("b"), 1);
  QCOMPARE(Ids.Acquire("a"), 0); // a second reference
  Ids.Release(0);
  QCOMPARE(Ids.Acquire("c"), 2); // 0 is still held once
  Ids.Release(0);
  Ids.Release(-3);
  Ids.Release(99);
  QCOMPARE(Ids.Acquire(""), 0);
}

void TestHotKeys::screenModeFilter()
{
  const std::vector<TDisplayMode> All{{1920, 1080, 32}, {1280, 720, 32}, {1280, 720, 32},
                                      {1280, 1024, 32}, {640, 360, 8},   {512, 288, 32},
                                      {1280, 720, 16},  {0, 0, 32},      {1366, 768, 32}};
  // 1366 x 768 lies within 0.001 of 16:9; largest first.
  const std::vector<TDisplayMode> Wide{
      {1920, 1080, 32}, {1366, 768, 32}, {1280, 720, 32}, {1280, 720, 16}};
  QCOMPARE(ScreenMenuModes(All, {1920, 1080, 32}), Wide);
  // An unreadable current mode filters by size and depth only.
  QCOMPARE(ScreenMenuModes(All, {}).size(), size_t(5));
  Fake->FakeDisplayModes->List = All;
  Fake->FakeDisplayModes->CurrentMode = {1280, 720, 32};
  QCOMPARE(ScreenMenuModes(), Wide);
}

QTEST_GUILESS_MAIN(TestHotKeys)
#include "TestHotKeys.moc"
