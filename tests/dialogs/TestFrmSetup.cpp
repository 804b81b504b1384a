// The getting-started wizard on the shipped language files: the interval rules, which group the
// change mode shows, the close question, the folder list, the live language switch, and adding
// a folder through the real folder dialog.

#include "common/Files.h"
#include "common/SharedObjects.h"
#include "core/Common.h"
#include "core/Messages.h"
#include "core/ProgramEnd.h"
#include "data/Class_FolderList.h"
#include "data/Class_Settings.h"
#include "dialogs/Form_Folder.h"
#include "dialogs/Form_Setup.h"
#include "dialogs/WinDialogs.h"
#include "lang/Class_MultiLan.h"
#include "lang/StringRes.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {
// Finds a control by its object name at any depth below Form. A missing name ends the whole test
// program through qFatal, because QVERIFY can't be used in a function that returns a value;
// callers therefore never get null and don't check for it.
template <class T> T* Child(QWidget* Form, const char* Name)
{
  auto* Found = Form->findChild<T*>(QLatin1String(Name));
  if (!Found)
    qFatal("no control %s", Name);
  return Found;
}

QStringList Rows(QListWidget* List)
{
  QStringList Texts;
  for (int I = 0; I < List->count(); ++I)
    Texts << List->item(I)->text();
  return Texts;
}

// Stands in for the main window and counts what it is told about changed settings.
class TSettingsListener : public QObject {
public:
  // Counts settings messages and lets QObject handle the rest. The cast has no check of its own,
  // so it relies on UM_SETTINGS_CHANGED arriving only as a TMessageEvent.
  bool event(QEvent* Event) override
  {
    if (Event->type() != static_cast<QEvent::Type>(UM_SETTINGS_CHANGED))
      return QObject::event(Event);
    ++Told;
    LastWParam = static_cast<TMessageEvent*>(Event)->WParam;
    return true;
  }
  int Told = 0;
  // Holds the flags of the latest message only; a test interested in one particular step clears it
  // just before that step.
  intptr_t LastWParam = 0;
};

// Runs Action on the folder dialog once it is up; cancels what Action leaves open.
void WhenFolderDialogShows(std::function<void(QDialog*)> Action)
{
  // Must be armed before the click that opens the dialog, since that click returns only once the
  // dialog is closed. The zero timer then fires inside the dialog's own event loop; if no dialog
  // is up yet, it arms itself again for the next pass.
  QTimer::singleShot(0, [Action] {
    auto* Form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!Form) {
      WhenFolderDialogShows(Action);
      return;
    }
    // Action may close the dialog and so destroy it, which makes the plain pointer unusable
    // afterwards. A dialog still open is rejected, as the waiting click would otherwise never
    // return.
    const QPointer<QDialog> Alive(Form);
    Action(Form);
    if (Alive && Form->isVisible())
      Form->reject();
  });
}
} // namespace

// Runs the wizard against real settings, a real folder list and real language files, all rebuilt
// by init() before each data row and dropped by cleanup() after it. Message boxes don't appear: a
// hook records each request in FBoxes and replies with FAnswer. A test therefore prepares
// Settings, FolderList and FAnswer first, then creates the form, drives its controls by name, and
// compares the widgets, the live objects and sometimes the saved files.
class TestFrmSetup : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void spinRules_data();
  void spinRules();
  void groupsFollowTheChangeMode_data();
  void groupsFollowTheChangeMode();
  void closeQuestion_data();
  void closeQuestion();
  void folderListText();
  void languageSwitchesLive();
  void addFolder_data();
  void addFolder();
  void pageTurnSavesAndTellsTheMainWindow();
  void noFolderAskedOnceFinishChangesAtOnce();
  void textsAreNotCut_data();
  void textsAreNotCut();

private:
  void LoadLanguage(const std::string& Name);
  void AddFolder(const std::string& Path, bool SubFolders);

  std::unique_ptr<TSharedObjects> FShared;
  std::vector<TMessageBoxRequest> FBoxes;
  // The reply given to every message box, so it must be set before the click or close that may
  // ask.
  bool FAnswer = false;
};

// The shared objects come first: the language files are copied into their application folder, and
// the macros go into MultiLan. One test object serves all rows, so the recorded boxes and the
// answer have to be reset here too.
void TestFrmSetup::init()
{
  TSharedParts Parts;
  Parts.AppSubFolders = {QStringLiteral("languages")};
  FShared = std::make_unique<TSharedObjects>(Parts);
  const QString Source = qEnvironmentVariable("WENDELO_SOURCE_DIR") + "/languages/";
  for (const char* Name : {"English", "French", "German"})
    WriteBytes(FShared->Folders.App(QStringLiteral("languages/%1.lan").arg(Name)),
               ReadBytes(Source + Name + ".lan"));
  MultiLan->AddMacro("$APP$", ProductName);
  MultiLan->AddMacro("$B$", "  ");
  MultiLan->AddMacro("$N$", "\r\n");
  LoadLanguage("English");
  FBoxes.clear();
  FAnswer = false;
  SetMessageBoxHook([this](const TMessageBoxRequest& Request) {
    FBoxes.push_back(Request);
    return FAnswer;
  });
}

// Runs after a failed row as well. Both hooks go before the shared objects do; the browse hook in
// addFolder() refers to locals of that test that no longer exist by now.
void TestFrmSetup::cleanup()
{
  SetMessageBoxHook({});
  SetBrowseForFolderHook({});
  FShared.reset();
}

// Sets the stored language name and the loaded texts together, so that a wizard created next
// selects the language it displays.
void TestFrmSetup::LoadLanguage(const std::string& Name)
{
  Settings->SetLanguage(Name);
  MultiLan->LoadLanguage(LanguageFilePath(Name));
}

// Puts an entry straight into the list, without the folder dialog and its message boxes. The path
// is taken as written, which lets a test use a trailing slash or another letter case. The list
// takes ownership of the item.
void TestFrmSetup::AddFolder(const std::string& Path, bool SubFolders)
{
  auto Item = std::make_unique<TFolderItem>();
  Item->Folder = Path;
  Item->SubFolders = SubFolders;
  Item->InUse = true;
  FolderList->Add(std::move(Item));
}

// Stored and Interval are in seconds, split for display: 125 is 2 min 5 s. At 0 minutes an edit
// can't leave fewer than 5 seconds. So 63 (1 min 3 s) with the minutes set to 0 gives 0 min 3 s,
// raised to 5, while 100 (1 min 40 s) keeps its 40.
void TestFrmSetup::spinRules_data()
{
  QTest::addColumn<int>("Stored");
  QTest::addColumn<QString>("Spin");
  QTest::addColumn<int>("Value"); // -1: no edit
  QTest::addColumn<int>("Minutes");
  QTest::addColumn<int>("Seconds");
  QTest::addColumn<int>("Interval");
  QTest::newRow("opening shows, writes nothing") << 125 << "" << -1 << 2 << 5 << 125;
  QTest::newRow("0 min 3 s becomes 5 s") << 63 << "SpinMin" << 0 << 0 << 5 << 5;
  QTest::newRow("0 min keeps 40 s") << 100 << "SpinMin" << 0 << 0 << 40 << 40;
  QTest::newRow("2 min 0 s") << 125 << "SpinSec" << 0 << 2 << 0 << 120;
  QTest::newRow("seconds stop at 5 at 0 min") << 7 << "SpinSec" << 2 << 0 << 5 << 5;
  // The 5 seconds remain when the minutes return: 3 * 60 + 5 = 185.
  QTest::newRow("minutes back from 0") << 5 << "SpinMin" << 3 << 3 << 5 << 185;
  // The floor applies to edits, not to opening: a stored 3 is displayed and kept until a spin box
  // is changed, and then even a 4 becomes 5.
  QTest::newRow("short stored interval shown as is") << 3 << "" << -1 << 0 << 3 << 3;
  QTest::newRow("first edit of it obeys the floor") << 3 << "SpinSec" << 4 << 0 << 5 << 5;
}

void TestFrmSetup::spinRules()
{
  QFETCH(int, Stored);
  QFETCH(QString, Spin);
  QFETCH(int, Value);
  QFETCH(int, Minutes);
  QFETCH(int, Seconds);
  QFETCH(int, Interval);
  // Both intervals are stored before the form exists, because it fills its spin boxes while it is
  // being constructed.
  Settings->SetTimeInterval(Stored);
  Settings->SetDayInterval(4);
  TFrmSetup Form;
  if (Value >= 0)
    Child<QSpinBox>(&Form, qPrintable(Spin))->setValue(Value);
  QCOMPARE(Child<QSpinBox>(&Form, "SpinMin")->value(), Minutes);
  QCOMPARE(Child<QSpinBox>(&Form, "SpinSec")->value(), Seconds);
  QCOMPARE(Settings->TimeInterval(), Interval);
  // Editing the time must leave the day interval alone. The edit after it shows that the day box
  // writes to the settings at once, without any confirmation.
  QCOMPARE(Child<QSpinBox>(&Form, "SpinDay")->value(), 4);
  Child<QSpinBox>(&Form, "SpinDay")->setValue(9);
  QCOMPARE(Settings->DayInterval(), 9);
}

void TestFrmSetup::groupsFollowTheChangeMode_data()
{
  // Mode serves both as the enum value expected in the settings and as the index to pick in the
  // combo box, so the two orders must match.
  QTest::addColumn<int>("Mode");
  QTest::addColumn<bool>("TimeShown");
  QTest::addColumn<bool>("DayShown");
  QTest::newRow("disabled") << int(chgDisabled) << false << false;
  QTest::newRow("on start") << int(chgOnStart) << false << false;
  QTest::newRow("time") << int(chgTime) << true << false;
  QTest::newRow("days") << int(chgDay) << false << true;
}

void TestFrmSetup::groupsFollowTheChangeMode()
{
  QFETCH(int, Mode);
  QFETCH(bool, TimeShown);
  QFETCH(bool, DayShown);
  // Start from the opposite group, so that every row shows a change.
  Settings->SetBGChanger(DayShown ? chgTime : chgDay);
  TFrmSetup Form;
  Form.show();
  Child<QComboBox>(&Form, "CmbBGChanger")->setCurrentIndex(Mode);
  QCOMPARE(int(Settings->BGChanger()), Mode);
  // isHidden() tells whether the group itself was hidden, whereas isVisible() would also be false
  // just because its wizard page isn't the current one.
  auto* Time = Child<QGroupBox>(&Form, "GpTime");
  auto* Day = Child<QGroupBox>(&Form, "GpDay");
  // At the next idle moment.
  QTRY_VERIFY(Time->isHidden() != TimeShown && Day->isHidden() != DayShown);
}

void TestFrmSetup::closeQuestion_data()
{
  QTest::addColumn<int>("Forward"); // clicks on "Next"
  QTest::addColumn<int>("Back");    // then on "Previous"
  QTest::addColumn<QString>("How");
  QTest::addColumn<bool>("Answer");
  QTest::addColumn<bool>("Asked");
  QTest::addColumn<bool>("Closed");
  QTest::newRow("page 1, No") << 0 << 0 << "close" << false << true << false;
  QTest::newRow("page 3, Yes") << 2 << 0 << "close" << true << true << true;
  QTest::newRow("page 2, Esc, No") << 1 << 0 << "Esc" << false << true << false;
  // Three steps forward reach page 4, two back lead to page 2. Having seen the last page once is
  // enough to close without a question, wherever the user is now.
  QTest::newRow("back from page 4") << 3 << 2 << "close" << false << false << true;
  QTest::newRow("Finish") << 3 << 0 << "Finish" << false << false << true;
  QTest::newRow("page 2, the program ends") << 1 << 0 << "ending" << false << false << true;
}

void TestFrmSetup::closeQuestion()
{
  QFETCH(int, Forward);
  QFETCH(int, Back);
  QFETCH(QString, How);
  QFETCH(bool, Answer);
  QFETCH(bool, Asked);
  QFETCH(bool, Closed);
  FAnswer = Answer;
  // With an empty list, "Next" on the folder page would ask its own question; that would add a box
  // to FBoxes, and a No would keep the wizard on page 2.
  QVERIFY(AddNewFolder(*FolderList, FShared->Folders.App("pics").toStdString(), false));
  const QPointer<TFrmSetup> Form = new TFrmSetup; // frees itself when closed
  Form->show();
  QVERIFY(QTest::qWaitForWindowExposed(Form));
  for (int I = 0; I < Forward; ++I)
    Child<QPushButton>(Form, "BitBtnNext")->click();
  for (int I = 0; I < Back; ++I)
    Child<QPushButton>(Form, "BitBtnPrev")->click();
  QCOMPARE(Form->ReachedLastPage(), Forward == 3);
  if (How == "Finish") {
    QTRY_VERIFY(Child<QPushButton>(Form, "BitBtnFinish")->isVisible());
    QVERIFY(!Child<QPushButton>(Form, "BitBtnNext")->isVisible());
    Child<QPushButton>(Form, "BitBtnFinish")->click();
  } else if (How == "Esc") {
    QTest::keyClick(Form, Qt::Key_Escape);
  } else if (How == "ending") {
    // Put back right after the close and before any check, since a failing check returns at once
    // and would leave the flag set for later rows.
    SetProgramEndingForTesting(true);
    Form->close();
    SetProgramEndingForTesting(false);
  } else {
    Form->close();
  }
  QCOMPARE(FBoxes.size(), size_t(Asked ? 1 : 0));
  if (Asked) {
    QCOMPARE(FBoxes[0].Kind, TMessageBoxKind::Query);
    QVERIFY(FBoxes[0].DefaultNo);
    QCOMPARE(FBoxes[0].Text, MultiLan->ExpandMacros(S_QUERY_CLOSE_SETUP()));
  }
  if (Closed) {
    // The form is deleted through the event loop after closing, so the test has to wait for the
    // pointer to clear.
    QTRY_VERIFY(!Form);
  } else {
    QVERIFY(Form && Form->isVisible());
    // A form that refused to close doesn't free itself; it is deleted here while the shared
    // objects it uses still exist.
    delete Form.data();
  }
}

void TestFrmSetup::folderListText()
{
  AddFolder(Std(FShared->Folders.Root("Holidays 2024")), true);
  // The trailing slash must not lead to an empty name: the row still shows the last folder of the
  // path.
  AddFolder(Std(FShared->Folders.Root("Wallpapers")) + "/", false);
  TFrmSetup Form;
  auto* List = Child<QListWidget>(&Form, "ListBoxFolders");
  QCOMPARE(Rows(List), QStringList({"Holidays 2024 (with subfolders)", "Wallpapers"}));
  QCOMPARE(Form.ListBoxFoldersData(0), List->item(0)->text());
  QVERIFY(Form.ListBoxFoldersData(2).isEmpty()); // past the end: no row, no crash
  // The settings dialog may change the list while the wizard is open.
  FolderList->DeleteRecord(0);
  // The form is never shown here, so the activation that makes it read the list again is sent by
  // hand.
  QEvent Activate(QEvent::WindowActivate);
  QApplication::sendEvent(&Form, &Activate);
  QCOMPARE(Rows(List), QStringList({"Wallpapers"}));
}

void TestFrmSetup::languageSwitchesLive()
{
  AddFolder(Std(FShared->Folders.Root("Holidays")), true);
  Settings->SetLanguage("english"); // any letter case finds its entry
  TFrmSetup Form;
  Form.show();
  auto* Languages = Child<QListWidget>(&Form, "ListBoxLanguage");
  // The rows carry each language's own name, while the settings store the file's name: picking
  // "Deutsch" stores "German".
  QCOMPARE(Rows(Languages), QStringList({"English", "Français", "Deutsch"}));
  QCOMPARE(Languages->currentItem()->text(), QStringLiteral("English"));
  QCOMPARE(Child<QPushButton>(&Form, "BitBtnNext")->text(), QStringLiteral("Next"));

  Languages->setCurrentRow(2);
  QCOMPARE(Settings->Language(), std::string("German"));
  QCOMPARE(MultiLan->LanguageName(), std::string("German"));
  QCOMPARE(Form.windowTitle(), QStringLiteral("Wendelo – Ersteinrichtung"));
  QCOMPARE(Child<QPushButton>(&Form, "BitBtnNext")->text(), QStringLiteral("Weiter"));
  QCOMPARE(Child<QComboBox>(&Form, "CmbBGChanger")->itemText(3),
           QStringLiteral("Hintergrund alle paar Tage wechseln"));
  QCOMPARE(Rows(Child<QListWidget>(&Form, "ListBoxFolders")),
           QStringList({"Holidays (mit Unterordnern)"}));
  // The tip's picture keeps its picture through the translation.
  QVERIFY(!Child<QLabel>(&Form, "ImgTip1")->pixmap().isNull());
  QVERIFY(!Child<QLabel>(&Form, "ImgStep1")->pixmap().isNull());

  // Picking the language that is loaded already does nothing.
  Child<QLabel>(&Form, "LblTitle1")->setText(QStringLiteral("untouched"));
  // The odd spelling acts as a marker. A real switch would store "German" and translate the title
  // again, so both "GERMAN" and "untouched" surviving proves that nothing ran.
  Settings->SetLanguage("GERMAN");
  // Row 2 is already current, and choosing it again would change nothing. Clearing the selection
  // first turns the next line into a new pick.
  Languages->clearSelection();
  Languages->setCurrentRow(2);
  QCOMPARE(Child<QLabel>(&Form, "LblTitle1")->text(), QStringLiteral("untouched"));
  QCOMPARE(Settings->Language(), std::string("GERMAN"));
}

void TestFrmSetup::addFolder_data()
{
  QTest::addColumn<QString>("Existing"); // a folder already in the list, or none
  QTest::addColumn<bool>("SubFolders");
  QTest::addColumn<bool>("Cancel");
  QTest::addColumn<bool>("Added");
  QTest::newRow("with subfolders") << "" << true << false << true;
  QTest::newRow("without subfolders") << "" << false << false << true;
  QTest::newRow("cancelled") << "" << true << true << false;
  QTest::newRow("already in the list") << "pictures" << true << false << false;
  // Folder names are compared without regard to letter case, so this counts as the same folder and
  // is refused.
  QTest::newRow("in another letter case") << "PICTURES" << true << false << false;
}

void TestFrmSetup::addFolder()
{
  QFETCH(QString, Existing);
  QFETCH(bool, SubFolders);
  QFETCH(bool, Cancel);
  QFETCH(bool, Added);
  const std::string Picked = Std(FShared->Folders.Root("pictures"));
  QDir().mkpath(QString::fromStdString(Picked));
  if (!Existing.isEmpty())
    AddFolder(Std(FShared->Folders.Root(Existing)), false);
  const int Before = FolderList->Count();
  // Takes the place of the system's folder picker: it hands back Picked, and true means that a
  // folder was chosen.
  SetBrowseForFolderHook([&](std::string& Folder) {
    Folder = Picked;
    return true;
  });
  TFrmSetup Form;
  Form.show();
  // Stays false if the dialog never appears, so the check after the click also proves that it did.
  bool Preset = false;
  WhenFolderDialogShows([&](QDialog* Dialog) {
    auto* Check = Child<QCheckBox>(Dialog, "ChkSubfolder");
    Preset = Check->isChecked();
    Child<QToolButton>(Dialog, "SpdBtnBrowse")->click();
    Check->setChecked(SubFolders);
    Child<QPushButton>(Dialog, Cancel ? "BitBtnCancel" : "BitBtnOK")->click();
  });
  Child<QPushButton>(&Form, "BtnAdd")->click();
  QVERIFY(Preset); // a new folder starts with its subfolders
  QCOMPARE(FolderList->Count(), Before + (Added ? 1 : 0));
  auto* List = Child<QListWidget>(&Form, "ListBoxFolders");
  QCOMPARE(List->count(), FolderList->Count());
  if (Added) {
    const TFolderItem& Item = FolderList->Items(Before);
    QCOMPARE(Item.Folder, Picked);
    QCOMPARE(Item.SubFolders, SubFolders);
    QVERIFY(Item.InUse);
    QCOMPARE(List->item(Before)->text(), SubFolders ? QStringLiteral("pictures (with subfolders)")
                                                    : QStringLiteral("pictures"));
    // A second list read from the file shows what is on disk, not merely what the live list holds.
    QCOMPARE(TFolderList(DataDir + "folderlist.cfg").Count(), Before + 1); // saved at once
    // Enter now goes on to the next page.
    QCOMPARE(Form.focusWidget(), Child<QPushButton>(&Form, "BitBtnNext"));
  }
  // Separates the two ways of adding nothing: a cancelled dialog is silent, a duplicate brings one
  // error that names the picked path.
  const bool Refused = !Existing.isEmpty();
  QCOMPARE(FBoxes.size(), size_t(Refused ? 1 : 0));
  if (Refused) {
    QCOMPARE(FBoxes[0].Kind, TMessageBoxKind::Error);
    QVERIFY(QString::fromStdString(FBoxes[0].Text).contains(QString::fromStdString(Picked)));
  }
}

void TestFrmSetup::pageTurnSavesAndTellsTheMainWindow()
{
  TSettingsListener Main;
  SetMainForm(&Main);
  Settings->SetBGChanger(chgDisabled);
  Settings->SetTimeInterval(600);
  // No folder is in the list, so leaving the second page asks whether to go on; Yes lets the
  // clicks below reach the later pages.
  FAnswer = true;
  {
    // Looking through the pages and closing changes nothing to tell.
    const QPointer<TFrmSetup> Form = new TFrmSetup;
    Form->show();
    Child<QPushButton>(Form, "BitBtnNext")->click();
    Child<QPushButton>(Form, "BitBtnNext")->click();
    Child<QPushButton>(Form, "BitBtnNext")->click();
    Form->close();
    QCOMPARE(Main.Told, 0);
  }
  const QPointer<TFrmSetup> Form = new TFrmSetup;
  Form->show();
  Child<QPushButton>(Form, "BitBtnNext")->click();
  Child<QPushButton>(Form, "BitBtnNext")->click();
  Child<QComboBox>(Form, "CmbBGChanger")->setCurrentIndex(chgTime);
  // 600 s is 10 min 0 s, so 2 minutes make 120. The live settings have that at once, while the
  // file keeps 600 until the page is turned.
  Child<QSpinBox>(Form, "SpinMin")->setValue(2);
  QCOMPARE(Main.Told, 0); // not at every step of a spin box
  QCOMPARE(TSettings(DataDir + "settings.cfg").TimeInterval(), 600);
  Child<QPushButton>(Form, "BitBtnNext")->click();
  QCOMPARE(Main.Told, 1);
  QCOMPARE(TSettings(DataDir + "settings.cfg").TimeInterval(), 120); // a kill now loses nothing
  Form->close();
  // Nothing was changed after the last page turn, so closing has nothing more to report.
  QCOMPARE(Main.Told, 1);
  // The listener is a local object and must be unregistered before it goes out of scope.
  SetMainForm(nullptr);
}

// Going on from the folder page with no folder asks once; Finish with a folder in use has the
// main window change the background at once, whatever the mode.
void TestFrmSetup::noFolderAskedOnceFinishChangesAtOnce()
{
  TSettingsListener Main;
  SetMainForm(&Main);
  Settings->SetBGChanger(chgDisabled);
  const QPointer<TFrmSetup> Form = new TFrmSetup;
  Form->show();
  auto* Tabs = Child<QStackedWidget>(Form, "PgCtrl");
  Child<QPushButton>(Form, "BitBtnNext")->click();
  QCOMPARE(Tabs->currentIndex(), 1);
  FAnswer = false; // stay and add one
  Child<QPushButton>(Form, "BitBtnNext")->click();
  QCOMPARE(Tabs->currentIndex(), 1);
  QCOMPARE(FBoxes.size(), size_t(1));
  QCOMPARE(FBoxes[0].Text, MultiLan->ExpandMacros(S_QUERY_NO_FOLDER()));
  QVERIFY(FBoxes[0].DefaultNo);
  // The list is still empty and the answer still No, yet this click goes on: the question isn't
  // repeated.
  Child<QPushButton>(Form, "BitBtnNext")->click(); // asked once only
  QCOMPARE(Tabs->currentIndex(), 2);
  QCOMPARE(FBoxes.size(), size_t(1));
  QVERIFY(AddNewFolder(*FolderList, FShared->Folders.App("pics").toStdString(), false));
  Child<QPushButton>(Form, "BitBtnNext")->click();
  QTRY_VERIFY(Child<QPushButton>(Form, "BitBtnFinish")->isVisible());
  // Earlier page turns may have sent messages of their own; clearing the value makes the flag
  // checked below come from Finish.
  Main.LastWParam = 0;
  Child<QPushButton>(Form, "BitBtnFinish")->click();
  QTRY_VERIFY(!Form);
  QVERIFY(Main.LastWParam & ChangeNowFlag);
  SetMainForm(nullptr);
}

void TestFrmSetup::textsAreNotCut_data()
{
  QTest::addColumn<QString>("Language");
  QTest::addColumn<int>("PointSize");
  QTest::newRow("English") << "English" << 9;
  QTest::newRow("French") << "French" << 9;
  QTest::newRow("German") << "German" << 9;
  QTest::newRow("German, 14 points") << "German" << 14;
}

void TestFrmSetup::textsAreNotCut()
{
  QFETCH(QString, Language);
  QFETCH(int, PointSize);
  QByteArray Text = ReadBytes(FShared->Folders.App("languages/" + Language + ".lan"));
  // Changes the font size in a copy of the language file, which is then loaded under its own name.
  // For the 9-point rows the replacement leaves the text as it was.
  Text.replace("\nSize=9", "\nSize=" + QByteArray::number(PointSize));
  WriteBytes(FShared->Folders.App("languages/Sized.lan"), Text);
  LoadLanguage("Sized");
  // Shows the day group, and the folder added next fills a row, so that their layout is measured
  // too.
  Settings->SetBGChanger(chgDay);
  AddFolder(Std(FShared->Folders.Root("Holidays")), true);
  TFrmSetup Form;
  Form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Form));
  auto* Pages = Child<QStackedWidget>(&Form, "PgCtrl");
  for (int Page = 0; Page < Pages->count(); ++Page) {
    // Switches pages directly, past "Next" and its questions. The events are processed before
    // measuring so that the layout of the new page is in place.
    Pages->setCurrentIndex(Page);
    QApplication::processEvents();
    for (QWidget* W : Pages->currentWidget()->findChildren<QWidget*>()) {
      if (!W->isVisible())
        continue;
      const QString Name = Language + " page " + QString::number(Page + 1) + ": " + W->objectName();
      // A wrapping label can be narrower than its hint, so what counts is whether its height holds
      // all lines at the present width. Buttons, combo boxes and other labels are held to the
      // width they ask for.
      if (auto* Label = qobject_cast<QLabel*>(W); Label && Label->wordWrap())
        QVERIFY2(Label->height() >= Label->heightForWidth(Label->width()), qPrintable(Name));
      else if (qobject_cast<QAbstractButton*>(W) || qobject_cast<QLabel*>(W) ||
               qobject_cast<QComboBox*>(W))
        QVERIFY2(W->width() >= W->sizeHint().width(), qPrintable(Name));
      // Nothing reaches past the page.
      QVERIFY2(Pages->currentWidget()->rect().contains(W->geometry().translated(
                   W->parentWidget()->mapTo(Pages->currentWidget(), QPoint(0, 0)))),
               qPrintable(Name));
    }
  }
  // The loop above looks only inside the pages, so the navigation buttons get their own check.
  for (const char* Name : {"BitBtnPrev", "BitBtnNext"})
    QVERIFY2(Child<QPushButton>(&Form, Name)->width() >=
                 Child<QPushButton>(&Form, Name)->sizeHint().width(),
             Name);
}

// Supplies main() with a QApplication, which widgets need, and runs the private slots. The moc
// file is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFrmSetup)
#include "TestFrmSetup.moc"
