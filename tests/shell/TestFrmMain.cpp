// The tray menu's state, the timers' rules, notices as balloons and the hot keys' commands,
// on the real main window with the platform's fakes.

#include "common/Files.h"
#include "common/Pictures.h"
#include "common/SharedObjects.h"
#include "core/Common.h"
#include "core/Messages.h"
#include "core/ProductLinks.h"
#include "core/ShellOpen.h"
#include "data/Class_BGList.h"
#include "data/Class_FolderList.h"
#include "data/Class_NeverList.h"
#include "data/Class_Settings.h"
#include "dialogs/Form_About.h"
#include "dialogs/Form_Help.h"
#include "dialogs/Form_Settings.h"
#include "dialogs/Form_Setup.h"
#include "engine/NoticeCodes.h"
#include "engine/Thread_AutoChange.h"
#include "lang/Class_MultiLan.h"
#include "platform/fake/FakePlatform.h"
#include "shell/Class_HotKeys.h"
#include "shell/Class_Timer.h"
#include "shell/Form_Main.h"
#include "ui/CommonUi.h"
#include "ui/MessageBoxes.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

namespace {
// Runs the real main window against fake platform services and checks what its menu items,
// messages, hot keys and notices do to the settings, the lists, the calls the fakes record and the
// signals sent out. Qt Test puts fresh shared objects in place through init; a test then fills
// Settings, the lists or the fakes before it builds the window, which reads them while it is
// constructed. PopPopup brings the submenus up to date, so it comes before they are read. Changes
// run in a thread and are waited for, while stepping back and clearing are checked at once.
const std::string TestStrings = "[Strings]\n"
                                "S_NONE=(None)\n"
                                "S_PAUSED=(paused)\n"
                                "S_HINT_NEXT=Next change at %s\n"
                                "S_QUERY_KEEP_MODE=Keep it? Back in %d seconds.\n"
                                "S_SCREEN_MODE=%d x %d, %d bits\n"
                                "S_BLN_BG_0=Not loaded\n"
                                "S_BLN_BG_1=Cannot load %s.\n"
                                "S_BLN_REFRESHBG_0=Not set\n"
                                "S_BLN_REFRESHBG_1=Refused.\n"
                                "S_BLN_REFRESHBG_2=Install %s.\n"
                                "S_BLN_CAL_0=Calendar\n"
                                "S_BLN_CAL_1=Style %s at %s failed.\n"
                                "S_BLN_EMPTY_0=Empty\n"
                                "S_BLN_EMPTY_1=Nothing found, 100%%.\n"
                                "S_BLN_RUNNING_0=Running\n"
                                "S_BLN_RUNNING_1=Version %s runs.\n"
                                "S_BLN_FAVBG_0=No favourite\n"
                                "S_BLN_FAVBG_1=Choose one.\n"
                                "S_OPEN_FAILED=Cannot open [%s]\n"
                                "S_QUERY_NEVER_SHOW=Never [%s]?\n"
                                "S_BLN_HOTKEY_0=Hot keys\n"
                                "S_BLN_HOTKEY_1=[%s][%s][%s][%s]\n"
                                "S_BLN_HOTKEY_2=\"Change: \"\n"
                                "S_BLN_HOTKEY_3=\"Clear: \"\n"
                                "S_BLN_HOTKEY_4=\"Fav: \"\n"
                                "S_BLN_HOTKEY_5=\"Previous: \"\n"
                                "S_BLN_UNEXPECTED_0=" +
                                std::string(80, 'T') +
                                "\nS_BLN_UNEXPECTED_1=" + std::string(300, 'x') + "\n";

// Separators become "-", so one comparison covers both the entries and where the groups part.
// Hidden actions are listed as well: emptyMenuState finds Pop_ClearRecent here although it is not
// visible.
QStringList Captions(QMenu* Menu)
{
  QStringList Texts;
  for (QAction* A : Menu->actions())
    Texts << (A->isSeparator() ? QStringLiteral("-") : A->text());
  return Texts;
}

// Index counts separators and hidden actions too, just as Captions lists them. It has to lie
// within the menu, since QList::at checks its range by an assertion alone.
QAction* ActionAt(QMenu* Menu, int Index)
{
  return Menu->actions().at(Index);
}

// The identifier the system gives a name (taking and giving back one reference).
int IdOf(TFakeHotKeys& Keys, const char* Name)
{
  // While the window has the name registered, Acquire finds the identifier already in use, and
  // Release gives back just the reference taken here. The number therefore still fits the window's
  // registration when a test passes it to Press.
  const int Id = Keys.Ids.Acquire(Name);
  Keys.Ids.Release(Id);
  return Id;
}
} // namespace

// Qt Test calls init and cleanup around each test, and around each row of a test with data, so
// settings made for one row do not reach the next. A slot ending in _data fills the table for the
// slot of the same name and runs before the first init, when Shared does not yet exist.
class TestFrmMain : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void emptyMenuState();
  void builtSubmenus();
  void positionsFollowTheCurrentPicture_data();
  void positionsFollowTheCurrentPicture();
  void previousWalksBackThroughTheHistory();
  void currentBackgroundSubmenu();
  void neverShowAsksThenLeavesThePictureOut();
  void trayChoicesAreSavedAtOnce();
  void screenModes();
  void unansweredScreenModeComesBack();
  void monitorModes();
  void pauseAndResume();
  void timerInterval_data();
  void timerInterval();
  void dayRule_data();
  void dayRule();
  void noticesToBalloons_data();
  void noticesToBalloons();
  void hotKeysRunTheirCommands();
  void refusedHotKeysShowOneBalloon();
  void noTrayHostMeansNotifications();
  void logOnEntryWrittenAtExit();
  void shippedLanguagesTranslateTheMenu();
  void dialogsOpenOnceFromTheMenu();
  void firstRunOpensTheWizard();
  void trayClicksByKindOfTray_data();
  void trayClicksByKindOfTray();
  void userManualOpensItsWindow();
  void webAndSupportItemsFollowTheBuild_data();
  void webAndSupportItemsFollowTheBuild();

private:
  // Builds the window and returns once a change started by its construction has ended.
  std::unique_ptr<TFrmMain> NewForm();

  // Made in init and dropped in cleanup. A test's window is a local of the test, so it is gone
  // before this is reset.
  std::unique_ptr<TSharedObjects> Shared;
  // Taken from Shared->Fake in init and not owned here; it must not be used once cleanup has reset
  // Shared.
  TFakePlatform* FPlatform = nullptr;
};

// The shared objects come first, because the globals used below (Settings, MultiLan) and the
// folders are ready only after that. The language file has to be on disk before it is loaded.
void TestFrmMain::init()
{
  // The main window itself receives the notices; the lists have no files.
  TSharedParts Parts;
  // Tests about what reaches the disk replace FolderList, BGList or NeverList with one opened on a
  // file in DataDir.
  Parts.ListFiles = false;
  Parts.RecordNotices = false;
  Parts.SmallDesktop = false;
  // A fixed day number, so that the day rule does not depend on the clock. dayRule_data counts
  // from it: 45999 is yesterday.
  Parts.Today = 46000;
  Shared = std::make_unique<TSharedObjects>(Parts);
  FPlatform = Shared->Fake;
  // With the flag set, building the window would open the setup wizard, as firstRunOpensTheWizard
  // shows.
  Settings->SetFirstTimeRunning(false);
  WriteBytes(Shared->Folders.App("languages/Test.lan"), QByteArray::fromStdString(TestStrings));
  MultiLan->AddMacro("$N$", "\r\n");
  MultiLan->LoadLanguage(LanguageFilePath("Test"));
}

// Runs after a failed test too, where a QCOMPARE has left the function early; a test therefore
// need not undo its own hooks.
void TestFrmMain::cleanup()
{
  // The hooks set by the tests capture local variables by reference, and those are gone by now. A
  // hook left in place would write into dead memory during the next test.
  SetUrlOpener({});
  SetMessageBoxHook({});
  ResetProductLinks();
  Shared.reset();
}

// A change started by the constructor would otherwise still run during the test and add balloons
// or wallpaper calls to those being counted. dayRule builds its window directly, because there the
// starting thread is what it looks for.
std::unique_ptr<TFrmMain> TestFrmMain::NewForm()
{
  auto Form = std::make_unique<TFrmMain>();
  // A QPointer turns null if the thread object is deleted in the meantime, where a plain pointer
  // would dangle.
  if (QPointer<TThdAutoChange> Thread = Form->ChangeThread())
    TThdAutoChange::WaitFor(Thread);
  return Form;
}

// With no history, folders, styles or current picture, the submenus show a "(None)" placeholder,
// and the items that act on a current picture are disabled.
void TestFrmMain::emptyMenuState()
{
  auto Form = NewForm();
  Form->PopPopup();
  // The clear item stays in the menu, hidden, so the list has three entries: placeholder,
  // separator and clear item. The same three are counted again after the second PopPopup.
  QCOMPARE(Captions(Form->SubMenu("Pop_Recent")),
           QStringList({"(None)", "-", Form->MenuItem("Pop_ClearRecent")->text()}));
  QVERIFY(!ActionAt(Form->SubMenu("Pop_Recent"), 0)->isEnabled());
  QVERIFY(!Form->MenuItem("Pop_ClearRecent")->isVisible());
  // Only the first entry is compared, as this submenu holds more than the folders.
  QCOMPARE(Captions(Form->SubMenu("Pop_Folders")).first(), QStringLiteral("(None)"));
  // No style files: the one "none" entry, checked.
  QCOMPARE(Captions(Form->SubMenu("Pop_CalStyles")), QStringList({"(None)"}));
  QVERIFY(ActionAt(Form->SubMenu("Pop_CalStyles"), 0)->isChecked());
  QVERIFY(!Form->MenuItem("Pop_BGPos")->isEnabled());
  QVERIFY(!Form->MenuItem("Pop_CalStyles")->isEnabled());
  QVERIFY(!Form->MenuItem("Pop_PreviousBG")->isEnabled());
  QVERIFY(!Form->MenuItem("Pop_CurrentBG")->isEnabled());
  // The default action is the one a menu shows in bold.
  QCOMPARE(Form->Pop()->defaultAction(), Form->MenuItem("Pop_ChangeBG"));
  // Opening again does not pile the run-time items up.
  Form->PopPopup();
  QCOMPARE(Form->SubMenu("Pop_Recent")->actions().size(), 3);
}

// Fills the three lists with entries that test naming, order and filtering, then triggers entries
// by position and checks what is stored.
void TestFrmMain::builtSubmenus()
{
  // Nothing here creates these files, so the names alone have to give old.jpg an icon and new.txt
  // none.
  Settings->SetRecentBGList({"/p/old.jpg", "/p/mid.gif", "/p/new.txt"});
  // One path ends in a slash and the other does not; both captions are the last folder name,
  // "Pictures" and "Summer".
  FolderList->Add(std::make_unique<TFolderItem>(TFolderItem{"/home/u/Pictures/", true, true}));
  FolderList->Add(std::make_unique<TFolderItem>(TFolderItem{"/srv/Summer", false, false}));
  WriteBytes(Shared->Folders.App("calendars/Blue.cal"), "x");
  WriteBytes(Shared->Folders.App("calendars/apple.cal"), "x");
  // A folder whose name ends like a style file. It must not turn up among the styles.
  QDir().mkpath(Shared->Folders.App("calendars/old.cal"));
  // Written in lower case on purpose: the file is Blue.cal, and the entry has to be ticked all the
  // same.
  Settings->SetCalStyle("blue");
  auto Form = NewForm();
  Form->PopPopup();

  QMenu* Recent = Form->SubMenu("Pop_Recent");
  QCOMPARE(Captions(Recent).mid(0, 4), QStringList({"old.jpg", "mid.gif", "new.txt", "-"}));
  QVERIFY(!ActionAt(Recent, 0)->icon().isNull());
  QVERIFY(ActionAt(Recent, 2)->icon().isNull());
  QVERIFY(Form->MenuItem("Pop_ClearRecent")->isVisible());

  QMenu* Folders = Form->SubMenu("Pop_Folders");
  QCOMPARE(Captions(Folders).mid(0, 3), QStringList({"Pictures", "Summer", "-"}));
  QVERIFY(ActionAt(Folders, 0)->isChecked());
  // The folder was added with InUse false, so one trigger switches it on.
  ActionAt(Folders, 1)->trigger();
  QVERIFY(FolderList->Items(1).InUse);

  QMenu* Styles = Form->SubMenu("Pop_CalStyles");
  // Sorted without regard to case: by character codes "Blue" would come before "apple". The
  // extension is cut off, and "(None)" stays on top.
  QCOMPARE(Captions(Styles), QStringList({"(None)", "apple", "Blue"}));
  QVERIFY(ActionAt(Styles, 2)->isChecked());
  // "(None)" is stored as an empty style name, not as its caption.
  ActionAt(Styles, 0)->trigger();
  QCOMPARE(Settings->CalStyle(), std::string());

  Form->MenuItem("Pop_ClearRecent")->trigger();
  QVERIFY(Settings->RecentBGList().empty());
}

// Stored is the enumerator's number and Ticked the object name of the entry expected to carry the
// tick.
void TestFrmMain::positionsFollowTheCurrentPicture_data()
{
  QTest::addColumn<int>("Stored");
  QTest::addColumn<QString>("Ticked");
  QTest::newRow("centred") << int(bpCenter) << "Pop_Center";
  QTest::newRow("blurred fill") << int(bpBlurFill) << "Pop_BlurFill";
}

// Follows one stored position through the menu: shown, changed to tiled, set back to automatic,
// and finally disabled once the picture has been cleared.
void TestFrmMain::positionsFollowTheCurrentPicture()
{
  QFETCH(int, Stored);
  QFETCH(QString, Ticked);
  Settings->SetCurBGFile("/p/a.png");
  // The entry is stored under the path in capitals while the current picture is in small letters:
  // the list has to match them without regard to case.
  BGList->SetBGPos(std::make_unique<TBGItem>(TBGItem{"/P/A.PNG", static_cast<TBGPos>(Stored)}));
  auto Form = NewForm();
  Form->PopPopup();
  QMenu* Positions = Form->SubMenu("Pop_BGPos");
  QVERIFY(Form->MenuItem("Pop_BGPos")->isEnabled());
  QVERIFY(Form->MenuItem("Pop_CalStyles")->isEnabled());
  QCOMPARE(Positions->actions().size(), 8);
  // The index is compared with the enumerator itself, so the menu has to keep the order of TBGPos.
  // A new position changes the 8 here and in the size check above.
  for (int I = 0; I < 8; ++I)
    QCOMPARE(ActionAt(Positions, I)->isChecked(), I == Stored);
  QCOMPARE(ActionAt(Positions, Stored)->objectName(), Ticked);

  ActionAt(Positions, bpTile)->trigger();
  QCOMPARE(BGList->GetBGPos("/p/a.png"), bpTile);
  // Automatic is stored by having no entry. The count goes from 1 to 0, which also shows that
  // choosing tiled replaced the entry under the other spelling instead of adding a second.
  ActionAt(Positions, bpAuto)->trigger();
  QCOMPARE(BGList->Count(), 0);

  Form->MenuItem("Pop_ClearBG")->trigger();
  QCOMPARE(Settings->CurBGFile(), std::string());
  // Clearing does call the wallpaper service, with an empty file name; forgetting the picture in
  // the settings alone would leave it on the desktop.
  QCOMPARE(FPlatform->FakeWallpaper->Calls.back().FileName, std::string());
  QCOMPARE(FPlatform->FakeWallpaper->Calls.back().Style, 2);
  Form->PopPopup();
  QVERIFY(!Form->MenuItem("Pop_BGPos")->isEnabled());
  QVERIFY(!Form->MenuItem("Pop_CalStyles")->isEnabled());
}

// A folder switched, a position or a calendar style chosen in the tray menu is on disk at once.
// "Previous Background" (and --previous) goes back through the recent list, one picture a time,
// without counting a change or moving the sequence: the next change goes on from where it was.
void TestFrmMain::previousWalksBackThroughTheHistory()
{
  const QString Folder = Shared->Folders.Root("pictures");
  QVERIFY(QDir().mkpath(Folder));
  for (const char* Name : {"a.png", "b.png", "c.png", "d.png"})
    QVERIFY(Gradient(64, 48).save(Folder + "/" + Name));
  FolderList->Add(std::make_unique<TFolderItem>(TFolderItem{Std(Folder), false, true}));
  // The generated pictures are small files; with a size limit the scan could pass them over and
  // the sequence would be empty.
  Settings->SetSkipSize(0);
  const auto Picture = [&](const char* Name) { return Std(Folder + "/" + Name); };
  auto Form = NewForm();
  for (const char* Name : {"a.png", "b.png", "c.png"}) {
    Form->MenuItem("Pop_ChangeBG")->trigger();
    // The change runs in a thread, so the test keeps the event loop going until the picture
    // arrives. Triggering again before that would overlap two changes and upset the order a, b, c.
    QTRY_COMPARE(Settings->CurBGFile(), Picture(Name));
  }
  // Waited for by itself, since the new file name does not show that the count has been raised
  // yet.
  QTRY_COMPARE(Settings->ChangeCount(), 3);
  // Taken after three finished changes, to show later that stepping back leaves the history
  // untouched and costs one wallpaper call a step.
  const std::vector<std::string> History = Settings->RecentBGList();
  const size_t Calls = FPlatform->FakeWallpaper->Calls.size();

  Form->PopPopup();
  QVERIFY(Form->MenuItem("Pop_PreviousBG")->isEnabled());
  Form->MenuItem("Pop_PreviousBG")->trigger();
  // Compared without waiting: going back is done within the trigger and starts no thread.
  QCOMPARE(Settings->CurBGFile(), Picture("b.png"));
  // The command given by name takes the same step as the menu item, and still reports success
  // further down when nothing is left to go back to.
  QVERIFY(Form->RunCommand(QStringLiteral("previous")));
  QCOMPARE(Settings->CurBGFile(), Picture("a.png"));
  QCOMPARE(FPlatform->FakeWallpaper->Calls.size(), Calls + 2);
  // The oldest picture: nothing before it, so nothing happens.
  Form->PopPopup();
  QVERIFY(!Form->MenuItem("Pop_PreviousBG")->isEnabled());
  QVERIFY(Form->RunCommand(QStringLiteral("previous")));
  QCOMPARE(Settings->CurBGFile(), Picture("a.png"));
  QCOMPARE(FPlatform->FakeWallpaper->Calls.size(), Calls + 2);
  QCOMPARE(Settings->ChangeCount(), 3);
  QCOMPARE(Settings->RecentBGList(), History);
  // The sequence keeps its own place, apart from the picture shown. The screen has gone from c
  // back to a, but this still says c, which is why the next change brings d and not b.
  QCOMPARE(Settings->AutoChangeBGFile(), Picture("c.png"));

  Form->MenuItem("Pop_ChangeBG")->trigger();
  QTRY_COMPARE(Settings->CurBGFile(), Picture("d.png"));
  QTRY_COMPARE(Settings->ChangeCount(), 4);
}

// The current picture itself: opened by the desktop, shown selected in the file manager (its
// folder opened where no file manager answers), made the favourite and saved at once.
void TestFrmMain::currentBackgroundSubmenu()
{
  // A space, an apostrophe and a dollar sign: passed through a shell or pasted into a URL
  // unescaped, this path would come out changed.
  const std::string Picture = "/p/sea side/it's $HOME.jpg";
  Settings->SetCurBGFile(Picture);
  QList<QUrl> Opened;
  SetUrlOpener([&Opened](const QUrl& Url) {
    Opened << Url;
    return true;
  });
  auto Form = NewForm();
  Form->PopPopup();
  QVERIFY(Form->MenuItem("Pop_CurrentBG")->isEnabled());

  Form->MenuItem("Pop_OpenPicture")->trigger();
  QCOMPARE(Opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(Picture))});

  Form->MenuItem("Pop_ShowInFolder")->trigger();
  QCOMPARE(FPlatform->FakeFileManager->Shown, std::vector<std::string>{Picture});
  // Still one: the opener is not called when the file manager has answered.
  QCOMPARE(Opened.size(), 1);
  FPlatform->FakeFileManager->Runs = false;
  Form->MenuItem("Pop_ShowInFolder")->trigger();
  // With no file manager the opener gets the folder, not the picture; opening the picture would
  // show it instead of where it lies.
  QCOMPARE(Opened.size(), 2);
  QCOMPARE(Opened.last(), QUrl::fromLocalFile(QStringLiteral("/p/sea side")));

  Form->MenuItem("Pop_SetFavorite")->trigger();
  QCOMPARE(Settings->FavBG(), Picture);
  // A second TSettings reads the file afresh, so this passes only if the choice has been written
  // and does not just sit in memory.
  QCOMPARE(TSettings(DataDir + "settings.cfg").FavBG(), Picture);
}

// Never Show asks first (No is the default); Yes puts the picture on the never list, on disk at
// once, takes it out of the history and shows the next picture.
void TestFrmMain::neverShowAsksThenLeavesThePictureOut()
{
  // init leaves the lists without files; this one has a file, so that the saved list can be read
  // back below.
  NeverList = std::make_unique<TNeverList>(DataDir + "neverlist.cfg");
  const QString Folder = Shared->Folders.Root("pictures");
  QVERIFY(QDir().mkpath(Folder));
  for (const char* Name : {"a.png", "b.png", "c.png"})
    QVERIFY(Gradient(64, 48).save(Folder + "/" + Name));
  FolderList->Add(std::make_unique<TFolderItem>(TFolderItem{Std(Folder), false, true}));
  Settings->SetSkipSize(0);
  const auto Picture = [&](const char* Name) { return Std(Folder + "/" + Name); };
  auto Form = NewForm();
  for (const char* Name : {"a.png", "b.png"}) {
    Form->MenuItem("Pop_ChangeBG")->trigger();
    QTRY_COMPARE(Settings->CurBGFile(), Picture(Name));
  }
  // The hook captures this by reference, so changing it later changes the answer without setting
  // the hook again.
  bool Answer = false;
  std::vector<TMessageBoxRequest> Asked;
  SetMessageBoxHook([&](const TMessageBoxRequest& Request) {
    Asked.push_back(Request);
    return Answer;
  });
  Form->MenuItem("Pop_NeverShow")->trigger();
  QCOMPARE(Asked.size(), size_t(1));
  QVERIFY(Asked[0].Kind == TMessageBoxKind::Query && Asked[0].DefaultNo);
  QCOMPARE(Asked[0].Text, "Never [" + Picture("b.png") + "]?");
  // After No the list and the picture are compared at once, as no change has been started that
  // could alter them later.
  QCOMPARE(NeverList->Count(), 0);
  QCOMPARE(Settings->CurBGFile(), Picture("b.png"));

  Answer = true;
  Form->MenuItem("Pop_NeverShow")->trigger();
  QTRY_COMPARE(Settings->CurBGFile(), Picture("c.png"));
  QCOMPARE(TNeverList(DataDir + "neverlist.cfg").Items(0), Picture("b.png"));
  // The history held a and b; b has been taken out and c, the picture that replaced it, added at
  // the end.
  QCOMPARE(Settings->RecentBGList(),
           (std::vector<std::string>{Picture("a.png"), Picture("c.png")}));
  Form->MenuItem("Pop_ChangeBG")->trigger();
  // The sequence wraps from c to a, and the next change goes straight to c. This full round shows
  // that b is left out for good and not just skipped once.
  QTRY_COMPARE(Settings->CurBGFile(), Picture("a.png"));
  Form->MenuItem("Pop_ChangeBG")->trigger();
  QTRY_COMPARE(Settings->CurBGFile(), Picture("c.png"));
}

// Makes one choice in each of three submenus and reads each file through a new object, which knows
// nothing of the values held in memory.
void TestFrmMain::trayChoicesAreSavedAtOnce()
{
  // Both lists are replaced before the window exists, so that it works on the ones with files from
  // the start.
  FolderList = std::make_unique<TFolderList>(DataDir + "folderlist.cfg");
  BGList = std::make_unique<TBGList>(DataDir + "bglist.cfg");
  FolderList->Add(std::make_unique<TFolderItem>(TFolderItem{"/srv/Summer", false, true}));
  WriteBytes(Shared->Folders.App("calendars/Blue.cal"), "x");
  Settings->SetCurBGFile("/p/a.png");
  auto Form = NewForm();
  Form->PopPopup();
  ActionAt(Form->SubMenu("Pop_Folders"), 0)->trigger();
  // The folder was added in use, so the trigger switches it off.
  QVERIFY(!TFolderList(DataDir + "folderlist.cfg").Items(0).InUse);
  ActionAt(Form->SubMenu("Pop_BGPos"), bpTile)->trigger();
  QCOMPARE(TBGList(DataDir + "bglist.cfg").GetBGPos("/p/a.png"), bpTile);
  // Entry 0 is "(None)", so 1 is the style Blue.
  ActionAt(Form->SubMenu("Pop_CalStyles"), 1)->trigger();
  QCOMPARE(TSettings(DataDir + "settings.cfg").CalStyle(), std::string("Blue"));
}

// Covers which modes are offered, in which order, and how a choice is kept or taken back.
void TestFrmMain::screenModes()
{
  // The system's order is not the menu's: largest first.
  FPlatform->FakeDisplayModes->List = {{640, 480, 32},   {1280, 1024, 32}, {1280, 1024, 32},
                                       {1280, 1024, 8},  {600, 480, 32},   {1920, 1080, 32},
                                       {1280, 1024, 16}, {1600, 1280, 32}};
  FPlatform->FakeDisplayModes->CurrentMode = {1280, 1024, 32};
  auto Form = NewForm();
  Form->PopPopup();
  QMenu* Screen = Form->SubMenu("Pop_Screen");
  // Three of the eight modes remain. The repeated one is listed once; the 8-bit one, 640 x 480,
  // 600 x 480 and 1920 x 1080 are missing. Both sizes kept have the current mode's shape
  // (1600/1280 = 1280/1024 = 1.25), but so has 600 x 480, so the shape alone does not let a mode
  // in.
  QCOMPARE(Captions(Screen),
           QStringList({"1600 x 1280, 32 bits", "1280 x 1024, 32 bits", "1280 x 1024, 16 bits"}));
  QVERIFY(!ActionAt(Screen, 0)->isChecked());
  QVERIFY(ActionAt(Screen, 1)->isChecked());
  // A new mode asks to be kept, No being the default; kept when the user says so.
  std::vector<TMessageBoxRequest> Asked;
  bool Keep = true;
  SetMessageBoxHook([&](const TMessageBoxRequest& R) {
    Asked.push_back(R);
    return Keep;
  });
  ActionAt(Screen, 2)->trigger();
  // The mode is already set when the question has been answered; Yes leaves it as it is.
  QCOMPARE(FPlatform->FakeDisplayModes->CurrentMode, (TDisplayMode{1280, 1024, 16}));
  QCOMPARE(Asked.size(), size_t(1));
  QVERIFY(Asked[0].DefaultNo);
  QCOMPARE(Asked[0].Seconds, KeepModeSeconds);
  QVERIFY(ActionAt(Screen, 2)->isChecked());
  // Not confirmed: the mode before comes back.
  Keep = false;
  ActionAt(Screen, 0)->trigger();
  // The way back leads to the mode in use just before this choice, the 16-bit one, not to the
  // 32-bit one the test began with.
  QCOMPARE(FPlatform->FakeDisplayModes->CurrentMode, (TDisplayMode{1280, 1024, 16}));
  QVERIFY(ActionAt(Screen, 2)->isChecked());
  SetMessageBoxHook(nullptr);

  // Exclusive choices are radio items.
  for (const char* Menu : {"Pop_Screen", "Pop_BGPos", "Pop_CalStyles"}) {
    const QAction* First = ActionAt(Form->SubMenu(Menu), 0);
    QVERIFY2(First->actionGroup() && First->actionGroup()->isExclusive(), Menu);
  }
}

// The real question, left unanswered: after its seconds, counted down in its text, the old mode
// is back.
void TestFrmMain::unansweredScreenModeComesBack()
{
  // No message box hook is set here, so the real box opens and runs its own event loop inside the
  // trigger.
  FPlatform->FakeDisplayModes->List = {{1280, 1024, 32}, {1280, 1024, 16}};
  FPlatform->FakeDisplayModes->CurrentMode = {1280, 1024, 32};
  auto Form = NewForm();
  Form->PopPopup();
  QString FirstText, LaterText;
  // The trigger below does not return while the question is open, so a timer has to read the box
  // from within its event loop.
  QTimer Watch;
  connect(&Watch, &QTimer::timeout, [&] {
    if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      (FirstText.isEmpty() ? FirstText : LaterText) = Box->text();
    }
  });
  // Twice a second, so that the first reading comes while the text still shows the full number of
  // seconds. Later readings overwrite LaterText, which has to differ if the countdown runs.
  Watch.start(500);
  QElapsedTimer Clock;
  Clock.start();
  ActionAt(Form->SubMenu("Pop_Screen"), 1)->trigger(); // returns when the question has ended
  // One second of slack for the timers. This test really takes about as long as the question stays
  // open.
  QVERIFY(Clock.elapsed() >= (KeepModeSeconds - 1) * 1000);
  QCOMPARE(FPlatform->FakeDisplayModes->CurrentMode, (TDisplayMode{1280, 1024, 32}));
  QVERIFY2(FirstText.contains(QString::number(KeepModeSeconds)), qPrintable(FirstText));
  QVERIFY2(!LaterText.isEmpty() && LaterText != FirstText, qPrintable(LaterText));
}

// The two monitor modes: offered with more than one monitor only; a picture on each monitor
// starts a change at once, one picture across them composes the current one again.
void TestFrmMain::monitorModes()
{
  const QString Picture = Shared->Folders.Root("a.png");
  QVERIFY(Gradient(64, 48).save(Picture));
  Settings->SetCurBGFile(Std(Picture));
  auto Form = NewForm();
  QSignalSpy Balloons(Form.get(), &TFrmMain::balloonRequested);
  Form->PopPopup();
  QVERIFY(!Form->MenuItem("Pop_Monitors")->isVisible());
  FPlatform->FakeDesktop->MonitorRects = {{0, 0, 640, 1024, true}, {640, 0, 640, 1024, false}};
  Form->PopPopup();
  QVERIFY(Form->MenuItem("Pop_Monitors")->isVisible());
  QVERIFY(Form->MenuItem("Pop_MonSpan")->isChecked());
  QVERIFY(Form->MenuItem("Pop_MonSpan")->actionGroup()->isExclusive());

  Form->MenuItem("Pop_MonEach")->trigger();
  QCOMPARE(Settings->MonitorMode(), mmEach);
  // Waiting for this balloon also makes sure the change has ended, so it cannot add to the
  // wallpaper calls counted next.
  QTRY_COMPARE(Balloons.size(), 1); // the change it started: no folder holds a picture
  Form->PopPopup();
  QVERIFY(Form->MenuItem("Pop_MonEach")->isChecked());

  const size_t Calls = FPlatform->FakeWallpaper->Calls.size();
  Form->MenuItem("Pop_MonSpan")->trigger();
  QCOMPARE(Settings->MonitorMode(), mmSpan);
  QCOMPARE(FPlatform->FakeWallpaper->Calls.size(), Calls + 1); // composed again, not changed
  QCOMPARE(Settings->CurBGFile(), Std(Picture));
  QCOMPARE(Settings->ChangeCount(), 0);

  // The settings dialog's choice of one picture is taken at once too.
  SendMessageTo(Form.get(), UM_SETTINGS_CHANGED, MonitorModeChangedFlag);
  // The message has been handled by the time SendMessageTo returns, so the further call is there
  // without waiting. The unchanged count shows that it was composed again, not changed.
  QCOMPARE(FPlatform->FakeWallpaper->Calls.size(), Calls + 2);
  QCOMPARE(Settings->ChangeCount(), 0);
}

// The pause has to outlast whatever happens meanwhile: new settings and a change of language both
// arrive while the timer stands still.
void TestFrmMain::pauseAndResume()
{
  Settings->SetBGChanger(chgTime);
  Settings->SetTimeInterval(30);
  Settings->SetCurBGFile("/pictures/sea side.jpg");
  auto Form = NewForm();
  QVERIFY(Form->TimerBG()->Ticking());
  // The title, the picture shown and, while the timer runs, when the next change comes.
  const auto Hint = [&] { return Form->TrayIcon()->toolTip().split(QLatin1Char('\n')); };
  // Title, picture and time of the next change. The third line is there only while the timer runs,
  // so the paused hint has two lines.
  QCOMPARE(Hint().size(), 3);
  QCOMPARE(Hint()[0], QStringLiteral("Wendelo 2.00"));
  // The folder is left out of the hint; only the file name is shown.
  QCOMPARE(Hint()[1], QStringLiteral("sea side.jpg"));
  QVERIFY2(Hint()[2].startsWith("Next change at "), qPrintable(Hint()[2]));

  Form->MenuItem("Pop_Pause")->trigger();
  QVERIFY(Form->Paused());
  QVERIFY(!Form->TimerBG()->Ticking());
  QVERIFY(!Form->MenuItem("Pop_Pause")->isVisible());
  QVERIFY(Form->MenuItem("Pop_Resume")->isVisible());
  QCOMPARE(Hint(), (QStringList{"Wendelo 2.00 (paused)", "sea side.jpg"}));

  // A settings change keeps the pause; the new interval counts from the resume.
  Settings->SetTimeInterval(45);
  SendMessageTo(Form.get(), UM_SETTINGS_CHANGED, 0);
  // A settings change normally sets the timer up again; here it must not end the pause.
  QVERIFY(!Form->TimerBG()->Ticking());
  // Retranslating builds the hint anew, and the mark for the pause has to be put back with it.
  SendMessageTo(Form.get(), UM_RETRANSLATE);
  QCOMPARE(Hint()[0], QStringLiteral("Wendelo 2.00 (paused)"));

  Form->MenuItem("Pop_Resume")->trigger();
  QVERIFY(!Form->Paused());
  QVERIFY(Form->TimerBG()->Ticking());
  // The 45 seconds stored during the pause, in milliseconds, and not the 30 the timer ran with
  // before.
  QCOMPARE(Form->TimerBG()->Interval(), qint64(45000));
  QCOMPARE(Hint()[0], QStringLiteral("Wendelo 2.00"));
  QCOMPARE(Hint().size(), 3);
}

// Seconds go in and milliseconds come out; 0 stands for a timer that does not run.
void TestFrmMain::timerInterval_data()
{
  QTest::addColumn<int>("Changer");
  QTest::addColumn<int>("Seconds");
  QTest::addColumn<qint64>("Interval");
  QTest::newRow("timed") << int(chgTime) << 30 << qint64(30000);
  // Zero seconds switch the timer off. Taken literally, a timer of 0 ms would fire without pause.
  QTest::newRow("timed, zero") << int(chgTime) << 0 << qint64(0);
  // 4294968 s in milliseconds passes 2^32: it must not wrap to 0.7 s.
  QTest::newRow("timed, past 32 bits") << int(chgTime) << 4294968 << qint64(4294968000);
  // The conversion to qint64 comes before the multiplication, since INT_MAX * 1000 overflows an
  // int. The result is 2147483647000 ms.
  QTest::newRow("timed, largest") << int(chgTime) << INT_MAX << qint64(INT_MAX) * 1000;
  // Here and in the two rows below the 30 seconds are stored but must be ignored, as the changer
  // is not the timed one.
  QTest::newRow("on start") << int(chgOnStart) << 30 << qint64(0);
  QTest::newRow("daily") << int(chgDay) << 30 << qint64(0);
  QTest::newRow("disabled") << int(chgDisabled) << 30 << qint64(0);
}

void TestFrmMain::timerInterval()
{
  QFETCH(int, Changer);
  QFETCH(int, Seconds);
  QFETCH(qint64, Interval);
  Settings->SetBGChanger(static_cast<TBGChanger>(Changer));
  Settings->SetTimeInterval(Seconds);
  auto Form = NewForm();
  QCOMPARE(Form->TimerBG()->Interval(), Interval);
  QCOMPARE(Form->TimerBG()->Ticking(), Interval > 0);
  // A minute of slack for a slow machine. It matters for the long rows: with 4294968000 ms more
  // than 4294908000 have to be left, which a timer cut to 32 bits could not show.
  if (Interval > 0) // the whole interval lies ahead, however long
    QVERIFY(Form->TimerBG()->RemainingTime() > Interval - 60000);
  // The calendar's timer has the same interval in each row, whatever the changer.
  QCOMPARE(Form->TimerCal()->Interval(), qint64(10000));
}

// A change is due once the last one plus the interval has reached today, 46000. With three days,
// 45998 + 3 = 46001 is still ahead, while 45997 + 3 = 46000 is due.
void TestFrmMain::dayRule_data()
{
  QTest::addColumn<int>("LastChange");
  QTest::addColumn<int>("Days");
  QTest::addColumn<bool>("Changes");
  QTest::newRow("never changed") << 0 << 1 << true;
  QTest::newRow("yesterday, every day") << 45999 << 1 << true;
  QTest::newRow("today, every day") << 46000 << 1 << false;
  QTest::newRow("two days ago, every three") << 45998 << 3 << false;
  QTest::newRow("three days ago, every three") << 45997 << 3 << true;
  // Sums past the integer limit must not wrap into "due".
  QTest::newRow("last change at the limit") << INT_MAX << 1 << false;
  // 46000 + 2147483647 does not fit an int; wrapped around it would be negative and look like a
  // day long past.
  QTest::newRow("today, largest interval") << 46000 << INT_MAX << false;
}

void TestFrmMain::dayRule()
{
  QFETCH(int, LastChange);
  QFETCH(int, Days);
  QFETCH(bool, Changes);
  Settings->SetBGChanger(chgDay);
  Settings->SetLastChangeDate(LastChange);
  Settings->SetDayInterval(Days);
  // Built without NewForm, which would wait for the thread to end before the test could see
  // whether it was started.
  auto Form = std::make_unique<TFrmMain>();
  QPointer<TThdAutoChange> Thread = Form->ChangeThread();
  QCOMPARE(!Thread.isNull(), Changes);
  // In the rows without a change the pointer is null, and WaitFor has to accept that.
  TThdAutoChange::WaitFor(Thread);
}

// Each row gives a notice's code and the whole balloon expected, with the pieces filled in from
// the settings, the version or the detail sent along.
void TestFrmMain::noticesToBalloons_data()
{
  QTest::addColumn<int>("Code");
  QTest::addColumn<QString>("Title");
  QTest::addColumn<QString>("Text");
  QTest::addColumn<int>("Icon");
  QTest::addColumn<QString>("Detail");
  QTest::newRow("0 names the picture") << 0 << "Not loaded"
                                       << "Cannot load /p/a.jpg." << 3 << QString();
  // APPDIR is a marker: the folder is not known while the table is filled, so the test puts it in
  // later.
  QTest::newRow("10 names style and path")
      << 10 << "Calendar"
      << "Style Leaf at APPDIR/calendars/Leaf.cal failed." << 3 << QString();
  QTest::newRow("20 percent sign") << 20 << "Empty"
                                   << "Nothing found, 100%." << 2 << QString();
  QTest::newRow("70 version") << 70 << "Running"
                              << "Version 2.00 runs." << 1 << QString();
  // The title's 80 characters are cut to 63 and the text's 300 to 255.
  QTest::newRow("60 cut") << 60 << QString(63, 'T') << QString(255, 'x') << 3 << QString();
  QTest::newRow("30 missing texts") << 30 << ""
                                    << "" << 2 << QString();
  QTest::newRow("50 refused") << 50 << "Not set"
                              << "Refused." << 3 << QString();
  // The same notice as the row above. A detail sent with it picks the other text, which names the
  // package.
  QTest::newRow("50 names the package") << 50 << "Not set"
                                        << "Install swaybg." << 3 << "swaybg";
}

void TestFrmMain::noticesToBalloons()
{
  QFETCH(int, Code);
  QFETCH(QString, Title);
  QFETCH(QString, Text);
  QFETCH(int, Icon);
  QFETCH(QString, Detail);
  Settings->SetCurBGFile("/p/a.jpg");
  Settings->SetCalStyle("Leaf");
  auto Form = NewForm();
  // Attached after the window is ready, so balloons from its construction are not counted.
  QSignalSpy Spy(Form.get(), &TFrmMain::balloonRequested);
  const std::string Package = Detail.toStdString();
  // A null pointer means that there is no detail. The string is a local of the test, which is
  // enough because the balloon is asked for before SendNotice returns.
  SendNotice(Code, Package.empty() ? nullptr : &Package);
  QCOMPARE(Spy.size(), 1);
  QCOMPARE(Spy[0][0].toString(), Title);
  // cleanPath takes off the slash at the end of the folder, since the expected text brings its own
  // after APPDIR.
  QCOMPARE(Spy[0][1].toString(), Text.replace("APPDIR", QDir::cleanPath(Shared->Folders.App())));
  QCOMPARE(Spy[0][2].toInt(), Icon);
  QCOMPARE(Spy[0][3].toInt(), 25000);
  SendNotice(15); // no such notice
  QCOMPARE(Spy.size(), 1);
}

// Presses go in through the fake as the system would deliver them, by identifier; the effects are
// read from the settings and the balloons.
void TestFrmMain::hotKeysRunTheirCommands()
{
  Settings->SetCurBGFile("/p/a.png");
  auto Form = NewForm();
  TFakeHotKeys& Keys = *FPlatform->FakeHotKeys;
  QCOMPARE(Keys.Registered.size(), size_t(3));
  QSignalSpy Spy(Form.get(), &TFrmMain::balloonRequested);

  const int ChangeId = IdOf(Keys, HotKeyNameChangeBG);
  QVERIFY(Keys.Press(ChangeId));
  QPointer<TThdAutoChange> Thread = Form->ChangeThread();
  // The press itself starts the change, so the thread is there at once. It is waited for because
  // its notice is counted next.
  QVERIFY(!Thread.isNull());
  TThdAutoChange::WaitFor(Thread);
  QCOMPARE(Spy.size(), 1); // the empty folder list's notice
  QCOMPARE(Spy[0][0].toString(), QStringLiteral("Empty"));

  QVERIFY(Keys.Press(IdOf(Keys, HotKeyNameClearBG)));
  QCOMPARE(Settings->CurBGFile(), std::string());

  QVERIFY(Keys.Press(IdOf(Keys, HotKeyNameFavBG)));
  // No favourite is set, so the key brings a notice instead of a picture.
  QCOMPARE(Spy.size(), 2);
  QCOMPARE(Spy[1][0].toString(), QStringLiteral("No favourite"));
  QCOMPARE(Spy[1][2].toInt(), 1);

  Form->HandleHotKey(-5); // unknown identifiers are ignored
  QCOMPARE(Spy.size(), 2);

  // The fourth key, none by default, goes back through the history once it is set.
  Settings->SetHotPreviousBG(0x8078); // Alt+F9
  // New keys take effect only when they are registered again; storing them in the settings is not
  // enough.
  Form->RegisterHotKeys();
  QCOMPARE(Keys.Registered.size(), size_t(4));
  Settings->SetRecentBGList({"/p/z.png", "/p/a.png"});
  Settings->SetCurBGFile("/p/a.png");
  QVERIFY(Keys.Press(IdOf(Keys, HotKeyNamePreviousBG)));
  // The history is z, a and the picture shown is a, so one step back gives z.
  QCOMPARE(Settings->CurBGFile(), std::string("/p/z.png"));
}

void TestFrmMain::refusedHotKeysShowOneBalloon()
{
  // Change and favourite on the same key: the favourite is refused.
  Settings->SetHotFavBG(Settings->HotChangeBG());
  auto Form = std::make_unique<TFrmMain>();
  QSignalSpy Spy(Form.get(), &TFrmMain::balloonRequested);
  // The first refusal came during construction, before the spy was attached, so the one counted
  // below belongs to this call.
  Form->RegisterHotKeys(); // registering the same keys again gives the same single refusal
  QCOMPARE(Spy.size(), 1);
  QCOMPARE(Spy[0][0].toString(), QStringLiteral("Hot keys"));
  // The text has four places in the order change, clear, favourite, previous. Only the refused
  // favourite is filled in; the others stay as empty brackets.
  QCOMPARE(Spy[0][1].toString(), QStringLiteral("[][][Fav: Alt+F10\r\n][]"));
  QCOMPARE(Spy[0][2].toInt(), 3);

  // Keys swapped between two commands are taken without a refusal.
  Settings->SetHotFavBG(0x807B);
  Form->RegisterHotKeys();
  const TShortCut Change = Settings->HotChangeBG();
  Settings->SetHotChangeBG(Settings->HotClearBG());
  Settings->SetHotClearBG(Change);
  // Both keys are still held from the last registration, each by the other command. The old ones
  // have to be given up before the new are asked for, or the swap would be refused.
  Form->RegisterHotKeys();
  QCOMPARE(Spy.size(), 1);
  // The stored key holds the modifier above its low byte: 0x8078 is Alt+F9, and & 0xFF leaves
  // 0x78. The system gets the two separately.
  QCOMPARE(FPlatform->FakeHotKeys->Registered.at(IdOf(*FPlatform->FakeHotKeys, HotKeyNameClearBG)),
           std::make_pair(IGlobalHotKeys::ModAlt, unsigned(Change & 0xFF)));
}

// The entry is written when the window is destroyed, so the tests of its contents come after the
// reset.
void TestFrmMain::logOnEntryWrittenAtExit()
{
  Settings->SetAutoExit(true);
  auto Form = NewForm();
  QVERIFY(FPlatform->FakeAutoRun->Calls.empty());
  Form.reset();
  QCOMPARE(FPlatform->FakeAutoRun->Calls.size(), size_t(1));
  QVERIFY(FPlatform->FakeAutoRun->Calls[0].AutoRun);
  QVERIFY(FPlatform->FakeAutoRun->Calls[0].AutoExit);
  // The destructor has to give the hot keys back as well; otherwise they would stay taken after
  // the exit.
  QVERIFY(FPlatform->FakeHotKeys->Registered.empty());

  // A copy in its build folder leaves the entry alone: it would point into the build.
  WriteBytes(Shared->Folders.App(BuildTreeMarker), "");
  Form = NewForm();
  Form.reset();
  // Still the one call from before: the second window, built with the marker file in place, added
  // none.
  QCOMPARE(FPlatform->FakeAutoRun->Calls.size(), size_t(1));
}

void TestFrmMain::shippedLanguagesTranslateTheMenu()
{
  // The shipped files, switched while the window is open: no named item is left without text.
  AppDir = ShareDir = qEnvironmentVariable("WENDELO_SOURCE_DIR").toStdString() + "/";
  const std::vector<std::string> Languages = ListLanguages();
  // Without this an empty list would let the loops below pass without checking a single language.
  QVERIFY(Languages.size() >= 3);
  auto Form = NewForm();
  for (const std::string& Language : Languages) {
    SwitchLanguage(Language);
    // Items made at run time carry no object name and are passed over; the named ones have to be
    // translated in place, as the window is not built again.
    for (QAction* A : Form->findChildren<QAction*>()) {
      if (!A->isSeparator() && !A->objectName().isEmpty())
        QVERIFY2(!A->text().isEmpty(),
                 qPrintable(QString::fromStdString(Language) + ": " + A->objectName()));
    }
    for (QMenu* M : Form->findChildren<QMenu*>())
      if (M != Form->Pop()) // the menu bar's entry is never shown
        QVERIFY2(!M->title().isEmpty(), qPrintable(M->objectName()));
    // The title is the same in every language.
    QCOMPARE(Form->windowTitle(), QString::fromLatin1(InstanceCaption));
  }
  SwitchLanguage("German");
  // The loops above only ask for some text; this compares one real translation.
  QCOMPARE(Form->MenuItem("Pop_Exit")->text(), QStringLiteral("Beenden"));
}

namespace {
// Counts visible windows only, so one that was hidden but not yet freed does not count as open.
template <class Form> int OpenCount()
{
  int Count = 0;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (qobject_cast<Form*>(W) && W->isVisible())
      ++Count;
  return Count;
}

// Frees the dialogs at once instead of asking them to close, so they are gone before the main
// window and the shared objects.
void CloseDialogs()
{
  // Guarded: freeing one window may free others of the list.
  std::vector<QPointer<QWidget>> Open;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (qobject_cast<TTopForm*>(W))
      Open.emplace_back(W);
  // A window that went with an earlier one has left a null pointer here, and deleting null does
  // nothing.
  for (const QPointer<QWidget>& W : Open)
    delete W.data();
}
} // namespace

// Choosing an item whose dialog is already open has to bring up that one again, not a second.
void TestFrmMain::dialogsOpenOnceFromTheMenu()
{
  auto Form = NewForm();
  for (int N = 0; N < 2; ++N) {
    Form->MenuItem("Pop_About")->trigger();
    Form->MenuItem("Pop_Setup")->trigger();
  }
  QCOMPARE(OpenCount<TFrmAbout>(), 1);
  QCOMPARE(OpenCount<TFrmSetup>(), 1);

  Form->MenuItem("Pop_Settings")->trigger();
  TFrmSettings* Dialog = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* S = qobject_cast<TFrmSettings*>(W))
      Dialog = S;
  QVERIFY(Dialog);
  auto* Pages = Dialog->findChild<QTabWidget*>(QStringLiteral("PgCtrl"));
  QVERIFY(Pages);
  // Moved to another page first, so that the jump to the folders page can be seen.
  Pages->setCurrentIndex(TFrmSettings::pgMisc);
  Form->MenuItem("Pop_AddRemoveFolders")->trigger();
  // The open dialog was reused: still one, now showing the other page.
  QCOMPARE(OpenCount<TFrmSettings>(), 1);
  QCOMPARE(Pages->currentIndex(), int(TFrmSettings::pgFolders));
  CloseDialogs();
}

// No tray host (none here, offscreen): once the wait for one ends, the desktop's notifications
// get a word about it and every notice, the waiting ones included; a second start opens the
// settings. Without a notification server a notice is logged, not lost in silence.
void TestFrmMain::noTrayHostMeansNotifications()
{
  auto Form = NewForm();
  auto& Sent = FPlatform->FakeNotifier->Sent;
  SendNotice(ncNoPicture); // while the tray host may still come: it waits
  // Gives anything queued the chance to run, so that the empty list below means "held back" and
  // not "not handled yet".
  QCoreApplication::processEvents();
  QVERIFY(Sent.empty());
  // Setting the interval of a running timer restarts it, so the wait for a tray host ends almost
  // at once.
  Form->findChild<QTimer*>(QStringLiteral("TrayRetry"))->setInterval(1);
  QTRY_COMPARE(Sent.size(), size_t(2));
  // The word about the missing tray comes first, then the notice that has waited.
  QCOMPARE(Sent[0].Title, LangText("S_BLN_NOTRAY_0"));
  QCOMPARE(Sent[1].Title, LangText("S_BLN_EMPTY_0"));
  QCOMPARE(Sent[1].Kind, IDesktopNotifier::TKind::Warning);
  SendNotice(ncSaveFailed);
  QTRY_COMPARE(Sent.size(), size_t(3));
  QCOMPARE(Sent[2].Kind, IDesktopNotifier::TKind::Error);

  QCOMPARE(OpenCount<TFrmSettings>(), 0);
  SendNotice(ncRunning);
  QTRY_COMPARE(OpenCount<TFrmSettings>(), 1);
  // The second start's notice opens the settings instead of being shown, so no notification is
  // added.
  QCOMPARE(Sent.size(), size_t(3));
  CloseDialogs();

  FPlatform->FakeNotifier->ServerRuns = false;
  // Has to be announced before the warning appears. Qt Test also fails the test if the message
  // does not come, so this is the check itself.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("notice not shown .*" +
                                          QString::fromStdString(LangText("S_BLN_SAVEBG_0"))));
  SendNotice(ncSaveFailed);
  QCoreApplication::processEvents();
}

void TestFrmMain::firstRunOpensTheWizard()
{
  Settings->SetFirstTimeRunning(true);
  auto Form = NewForm();
  // The flag is cleared while the window is built, so the wizard is offered once even if the user
  // just closes it.
  QVERIFY(!Settings->FirstTimeRunning());
  QCOMPARE(OpenCount<TFrmSetup>(), 1);
  CloseDialogs();
  // The first window has to go before the next is built; assigning straight away would construct
  // the second while the first still lives.
  Form.reset();
  // Later starts open nothing.
  Form = NewForm();
  QCOMPARE(OpenCount<TFrmSetup>(), 0);
}

// Whether a click changes the picture depends on the kind of tray. An X11 tray reports a single
// click ahead of a double one, so acting on the first would make the double click meaningless;
// with a status notifier the activation itself counts.
void TestFrmMain::trayClicksByKindOfTray_data()
{
  QTest::addColumn<bool>("StatusNotifier");
  QTest::addColumn<int>("Reason");
  QTest::addColumn<bool>("Changes");
  QTest::newRow("X11 click waits for a second") << false << int(QSystemTrayIcon::Trigger) << false;
  QTest::newRow("X11 double click") << false << int(QSystemTrayIcon::DoubleClick) << true;
  QTest::newRow("X11 middle click") << false << int(QSystemTrayIcon::MiddleClick) << false;
  QTest::newRow("SNI activation") << true << int(QSystemTrayIcon::Trigger) << true;
  QTest::newRow("SNI middle click") << true << int(QSystemTrayIcon::MiddleClick) << true;
  QTest::newRow("SNI menu request") << true << int(QSystemTrayIcon::Context) << false;
}

void TestFrmMain::trayClicksByKindOfTray()
{
  QFETCH(bool, StatusNotifier);
  QFETCH(int, Reason);
  QFETCH(bool, Changes);
  FPlatform->FakeDesktop->StatusNotifierTray = StatusNotifier;
  auto Form = NewForm();
  // Sends the icon's own signal, so no tray is needed. The change starts within the call, and the
  // next line can look for it directly.
  emit Form->TrayIcon()->activated(static_cast<QSystemTrayIcon::ActivationReason>(Reason));
  QCOMPARE(Form->ChangeThread() != nullptr, Changes);
  if (QPointer<TThdAutoChange> Thread = Form->ChangeThread())
    TThdAutoChange::WaitFor(Thread);
}

void TestFrmMain::userManualOpensItsWindow()
{
  // No opener works: the manual still opens, in the program's own window.
  std::vector<QUrl> Opened;
  SetUrlOpener([&Opened](const QUrl& Url) {
    Opened.push_back(Url);
    return false;
  });
  AppDir = ShareDir = qEnvironmentVariable("WENDELO_SOURCE_DIR").toStdString() + "/";
  auto Form = NewForm();
  Form->MenuItem("Pop_UserManual")->trigger();
  QCOMPARE(OpenCount<TFrmHelp>(), 1);
  TFrmHelp* Help = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* H = qobject_cast<TFrmHelp*>(W))
      Help = H;
  QCOMPARE(Help->Page(),
           QUrl::fromLocalFile(QString::fromStdString(ShareDir + "manual/index.htm")));
  // The opener was not even tried: the manual does not depend on it.
  QVERIFY(Opened.empty());
  CloseDialogs();
}

// Empty addresses stand for a build that has none configured.
void TestFrmMain::webAndSupportItemsFollowTheBuild_data()
{
  QTest::addColumn<QString>("Website");
  QTest::addColumn<QString>("Email");
  QTest::addColumn<bool>("Opens"); // whether the desktop's opener works
  QTest::newRow("none configured") << ""
                                   << "" << true;
  QTest::newRow("web site only") << "https://wendelo.test/"
                                 << "" << true;
  QTest::newRow("both") << "https://wendelo.test/"
                        << "help@wendelo.test" << true;
  QTest::newRow("both, no opener works") << "https://wendelo.test/"
                                         << "help@wendelo.test" << false;
}

void TestFrmMain::webAndSupportItemsFollowTheBuild()
{
  QFETCH(QString, Website);
  QFETCH(QString, Email);
  QFETCH(bool, Opens);
  // Set before the window is built, since the items' visibility is decided from it.
  SetProductLinks({Website.toStdString(), Email.toStdString(), {}});
  std::vector<QUrl> Opened;
  SetUrlOpener([&Opened, Opens](const QUrl& Url) {
    Opened.push_back(Url);
    return Opens;
  });
  std::vector<TMessageBoxRequest> Shown;
  SetMessageBoxHook([&Shown](const TMessageBoxRequest& R) {
    Shown.push_back(R);
    return false;
  });
  auto Form = NewForm();
  QCOMPARE(Form->MenuItem("Pop_Web")->isVisible(), !Website.isEmpty());
  QCOMPARE(Form->MenuItem("Pop_Support")->isVisible(), !Email.isEmpty());
  // The separator goes with them: none may end the Help menu.
  const QList<QAction*> Help = Form->SubMenu("Pop_Help")->actions();
  // Ends up at the last visible action, because a hidden separator in the last place would not be
  // seen.
  QAction* Last = nullptr;
  for (QAction* A : Help)
    if (A->isVisible())
      Last = A;
  QVERIFY(Last && !Last->isSeparator());

  std::vector<QUrl> Expected;
  // Triggers the visible items in a fixed order, web site first, which the checks of Shown below
  // rely on.
  for (const auto& [Item, Url] :
       {std::pair{"Pop_Web", Website}, {"Pop_Support", "mailto:" + Email}})
    if (Form->MenuItem(Item)->isVisible()) {
      Form->MenuItem(Item)->trigger();
      Expected.emplace_back(Url);
    }
  QCOMPARE(Opened, Expected);
  // An address nothing could open is shown for the user to copy; a mail address without mailto:.
  QCOMPARE(Shown.size(), Opens ? size_t(0) : Expected.size());
  // Both entries are read, so a row whose opener fails needs both addresses configured.
  if (!Opens) {
    QCOMPARE(Shown[0].Kind, TMessageBoxKind::Error);
    QCOMPARE(QString::fromStdString(Shown[0].Text), "Cannot open [" + Website + "]");
    QCOMPARE(QString::fromStdString(Shown[1].Text), "Cannot open [" + Email + "]");
  }
}

// Creates a QApplication, which the windows and menus need; the variant without a GUI would not do
// here.
QTEST_MAIN(TestFrmMain)
#include "TestFrmMain.moc"
