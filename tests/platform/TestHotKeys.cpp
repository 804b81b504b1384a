// THotKeys over the in-memory hot-key service, the hot key field against what it registers, the
// key tables and the screen-mode filter.

#include "dialogs/Class_HotKeyEdit.h"
#include "platform/Class_HotKeyIds.h"
#include "platform/ScreenModes.h"
#include "platform/VirtualKeys.h"
#include "platform/fake/FakePlatform.h"
#include "shell/Class_HotKeys.h"

#include <QLineEdit>
#include <QVBoxLayout>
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
  void fieldShowsTheRegisteredKey();
  void fieldPausesTheProgramsKeys();

private:
  TFakePlatform* Fake = nullptr;
};

void TestHotKeys::keyTable_data()
{
  QTest::addColumn<TShortCut>("ShortCut");
  QTest::addColumn<unsigned>("Keysym");
  QTest::addColumn<QString>("Text");
  QTest::addColumn<QString>("Registered"); // the key the system gets, named in balloons
  QTest::newRow("Alt+F10") << TShortCut(0x8079) << 0xFFC7u << "Alt+F10" << "Alt+F10";
  QTest::newRow("Alt+F12") << TShortCut(0x807B) << 0xFFC9u << "Alt+F12" << "Alt+F12";
  QTest::newRow("Ctrl+Shift+A") << TShortCut(0x6041) << 0x61u << "Ctrl+Shift+A" << "Ctrl+A";
  QTest::newRow("Ctrl+Alt+7") << TShortCut(0xC037) << 0x37u << "Ctrl+Alt+7" << "Ctrl+Alt+7";
  QTest::newRow("Alt+Left") << TShortCut(0x8025) << 0xFF51u << "Alt+Left" << "Alt+Left";
  QTest::newRow("Ctrl+Num 5") << TShortCut(0x4065) << 0xFFB5u << "Ctrl+Num+5" << "Ctrl+Num+5";
  QTest::newRow("Ctrl+Delete") << TShortCut(0x402E) << 0xFFFFu << "Ctrl+Del" << "Ctrl+Del";
  QTest::newRow("F24") << TShortCut(0x0087) << 0xFFD5u << "F24" << "Alt+F24";
  QTest::newRow("Shift+F24") << TShortCut(0x2087) << 0xFFD5u << "Shift+F24" << "Alt+F24";
  QTest::newRow("none") << TShortCut(0) << 0u << "" << "";
  QTest::newRow("unknown key") << TShortCut(0x80FF) << 0u << "" << "";
}

void TestHotKeys::keyTable()
{
  QFETCH(TShortCut, ShortCut);
  QFETCH(unsigned, Keysym);
  QFETCH(QString, Text);
  QFETCH(QString, Registered);
  const unsigned Vk = ShortCut & 0x1FFF;
  QCOMPARE(XKeysymOfVirtualKey(Vk), Keysym);
  QCOMPARE(QString::fromStdString(ShortCutText(ShortCut)), Text);
  QCOMPARE(QString::fromStdString(THotKeys::ShortCutText(ShortCut)), Registered);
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

// Every modifier combination the field takes, typed and then registered: the field's text is the
// text of the key the system got, built here from the registration alone.
void TestHotKeys::fieldShowsTheRegisteredKey()
{
  const Qt::KeyboardModifiers Combinations[] = {
      Qt::NoModifier,
      Qt::ShiftModifier,
      Qt::ControlModifier,
      Qt::AltModifier,
      Qt::ControlModifier | Qt::ShiftModifier,
      Qt::AltModifier | Qt::ShiftModifier,
      Qt::ControlModifier | Qt::AltModifier,
      Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier};
  THotKeyEdit Field;
  Field.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Field));
  THotKeys Keys([](int) {});
  for (Qt::Key Key : {Qt::Key_X, Qt::Key_F5, Qt::Key_7})
    for (Qt::KeyboardModifiers Mods : Combinations) {
      const QByteArray Case = QKeySequence(QKeyCombination(Mods, Key)).toString().toUtf8();
      QTest::keyClick(&Field, Key, Mods);
      QVERIFY2(Keys.SetHotKey(Field.ShortCut(), HotKeyNameChangeBG), Case);
      const auto [SysMods, Vk] = Fake->FakeHotKeys->Registered.at(Keys.IdAt(0));
      Qt::KeyboardModifiers Shown;
      if (SysMods & IGlobalHotKeys::ModControl)
        Shown |= Qt::ControlModifier;
      if (SysMods & IGlobalHotKeys::ModAlt)
        Shown |= Qt::AltModifier;
      QVERIFY2(Shown != Qt::NoModifier, Case); // never a plain typing key
      const QKeySequence Registered(QKeyCombination(Shown, QtKeyOfVirtualKey(Vk).key()));
      QCOMPARE(Field.text(), Registered.toString(QKeySequence::NativeText));
      QCOMPARE(QString::fromStdString(THotKeys::ShortCutText(Field.ShortCut())), Field.text());
    }
  // A stored key with Shift, as an older file may hold it, shows as registered too.
  Field.SetShortCut(scCtrl | scShift | 0x42);
  QCOMPARE(Field.text(), QKeySequence(Qt::CTRL | Qt::Key_B).toString(QKeySequence::NativeText));
  Keys.RemoveAll();
}

// While any field has the focus the program's own keys are let go, so that typing one of them
// records it instead of running it; they come back once the focus is elsewhere.
void TestHotKeys::fieldPausesTheProgramsKeys()
{
  QWidget Window;
  auto* First = new THotKeyEdit(&Window);
  auto* Second = new THotKeyEdit(&Window);
  auto* Other = new QLineEdit(&Window);
  Window.setLayout(new QVBoxLayout);
  for (QWidget* W : std::initializer_list<QWidget*>{First, Second, Other})
    Window.layout()->addWidget(W);
  Window.show();
  QVERIFY(QTest::qWaitForWindowActive(&Window));
  auto& Keys = *Fake->FakeHotKeys;
  First->setFocus();
  QTRY_VERIFY(Keys.Paused);
  Second->setFocus(); // from field to field: still let go once the focus settles
  QTest::qWait(50);
  QVERIFY(Keys.Paused);
  Other->setFocus();
  QTRY_VERIFY(!Keys.Paused);
  Second->setFocus();
  QTRY_VERIFY(Keys.Paused);
  delete Second; // a field that goes while it has the focus gives the keys back
  QTRY_VERIFY(!Keys.Paused);
}

QTEST_MAIN(TestHotKeys)
#include "TestHotKeys.moc"
