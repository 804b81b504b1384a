// The settings dialog over real language and calendar style files in a temporary program folder,
// with the message boxes, the shell and the main window stood in for.

#include "calendar/Class_Calendar.h"
#include "common/Keys.h"
#include "common/Pictures.h"
#include "common/SharedObjects.h"
#include "core/Common.h"
#include "core/Messages.h"
#include "core/ProductLinks.h"
#include "core/ProgramEnd.h"
#include "core/ShellOpen.h"
#include "data/Class_BGList.h"
#include "data/Class_FolderList.h"
#include "data/Class_NeverList.h"
#include "data/Class_Settings.h"
#include "dialogs/Class_HotKeyEdit.h"
#include "dialogs/Form_About.h"
#include "dialogs/Form_CalPos.h"
#include "dialogs/Form_Folder.h"
#include "dialogs/Form_Settings.h"
#include "lang/Class_MultiLan.h"
#include "platform/VirtualKeys.h"
#include "ui/CommonUi.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {
// The parts of a message box request that these tests check, with DefaultNo telling whether No was
// the preselected answer.
struct TShown {
  TMessageBoxKind Kind;
  std::string Text;
  bool DefaultNo;
};

// Stands in for the main window: what UM_SETTINGS_CHANGED brought, and what the settings held
// at that moment.
class TMainStandIn : public QObject {
public:
  bool event(QEvent* Event) override
  {
    // Other events go on to QObject. The cast below is valid only for this event type.
    if (Event->type() != static_cast<QEvent::Type>(UM_SETTINGS_CHANGED))
      return QObject::event(Event);
    WParams.push_back(static_cast<TMessageEvent*>(Event)->WParam);
    // Taken on arrival and not later, so a test can prove that the settings were already written
    // when the message came.
    LanguageThen = Settings->Language();
    return true;
  }
  std::vector<intptr_t> WParams;
  std::string LanguageThen;
};

// Ends the program when the control is missing, so callers may use the result without a null
// check.
template <class T> T* Child(QWidget* Form, const char* Name)
{
  auto* W = Form->findChild<T*>(QLatin1String(Name));
  if (!W)
    qFatal("no control %s", Name);
  return W;
}

// A choice of the user in a pick list (programmatic selections are no change).
void Choose(QComboBox* Combo, const QString& Text)
{
  // Setting the index does not emit activated, which Qt keeps for choices made by the user; the
  // signal is therefore sent by hand. A text that is not in the list gives index -1 and clears the
  // selection.
  Combo->setCurrentIndex(Combo->findText(Text));
  emit Combo->activated(Combo->currentIndex());
}

// Runs Body on the folder dialog once it is up; Body fills it and closes it.
void OnFolderDialog(std::function<void(TFrmFolder*)> Body)
{
  // Must be armed before the click that opens the dialog, because that click does not return until
  // the dialog closes. The timer fires once and does not retry, and Body has to close the dialog
  // or the modal loop goes on.
  QTimer::singleShot(0, [Body] {
    if (auto* Form = qobject_cast<TFrmFolder*>(QApplication::activeModalWidget()))
      Body(Form);
  });
}

// Types the path into the field instead of using the picker, so it need not exist on disk.
void AnswerFolderDialog(const std::string& Path)
{
  OnFolderDialog([Path](TFrmFolder* Form) {
    Child<QLineEdit>(Form, "EdtFolder")->setText(QString::fromStdString(Path));
    Child<QPushButton>(Form, "BitBtnOK")->click();
  });
}

// Writes straight to the shared list. Before NewForm this sets up what the dialog starts with;
// while the dialog is open it stands for a change made elsewhere.
void AddFolder(const std::string& Path, bool InUse)
{
  auto Item = std::make_unique<TFolderItem>();
  Item->Folder = Path;
  Item->SubFolders = true;
  Item->InUse = InUse;
  FolderList->Add(std::move(Item));
}
} // namespace

// Stored values are set first, NewForm then builds a dialog that reads them, and the test works on
// the controls by name. Edits stay in the dialog's own copies until Apply or OK writes them to the
// shared settings and lists and sends UM_SETTINGS_CHANGED to FMain. Most checks compare these
// stages: what the controls show, what the shared objects hold, what was asked and what the main
// window heard.
class TestFrmSettings : public QObject {
  Q_OBJECT

  std::unique_ptr<TSharedObjects> FShared;
  // Lives as long as the test object, so init clears its record for each test.
  TMainStandIn FMain;
  std::vector<TShown> FShown;
  std::vector<QString> FOpened;
  // The answer given to message boxes. The hook reads it at the moment of the question, so a test
  // may change it between two clicks.
  bool FAnswerYes = false;
  QString FPicture;

  // Show is false for tests of values that must be right, or messages that must stay away, before
  // the dialog is seen.
  std::unique_ptr<TFrmSettings> NewForm(bool Show = true)
  {
    auto Form = std::make_unique<TFrmSettings>();
    // With delete on close left on, closing the form would free it and the unique_ptr would free
    // it again.
    Form->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    if (Show) {
      Form->show();
      // A warning and no failure, since a QVERIFY cannot return from a function that yields a
      // value.
      if (!QTest::qWaitForWindowExposed(Form.get()))
        qWarning("settings dialog not exposed");
    }
    QCoreApplication::processEvents(); // the idle-time update
    return Form;
  }

  // Counts questions only; errors and information boxes are in the same record and are skipped.
  int Queries() const
  {
    return static_cast<int>(std::count_if(FShown.begin(), FShown.end(), [](const TShown& S) {
      return S.Kind == TMessageBoxKind::Query;
    }));
  }

private slots:
  void init()
  {
    // The subfolders are requested here because QFile::copy does not create missing folders.
    FShared = std::make_unique<TSharedObjects>(
        TSharedParts{.AppSubFolders = {"languages", "calendars", "manual"}});
    const QString Source = qEnvironmentVariable("WENDELO_SOURCE_DIR") + QLatin1Char('/');
    for (const char* File :
         {"languages/English.lan", "languages/French.lan", "languages/German.lan",
          "calendars/Light Leaf.cal", "calendars/Dark Glass.cal", "calendars/Paper Tear-off.cal",
          "manual/settings.htm", "manual/index.htm"})
      QVERIFY(QFile::copy(Source + QLatin1String(File), FShared->Folders.App(File)));
    // A file with the extension of a style but no valid content. It appears in the style list and
    // fails when it is loaded.
    QFile Broken(FShared->Folders.App("calendars/Broken.cal"));
    QVERIFY(Broken.open(QIODevice::WriteOnly));
    Broken.write("not a calendar style");
    Broken.close();
    FPicture = FShared->Folders.Root("favourite.png");
    // A real picture of 64 by 48 pixels, for the tests that need a favourite which can be shown.
    QVERIFY(Gradient(64, 48).save(FPicture));

    MultiLan->AddMacro("$APP$", ProductName);
    MultiLan->AddMacro("$B$", "  ");
    MultiLan->AddMacro("$N$", "\r\n");
    // Built from a count and a character, because a string made from the literal "\0" would be
    // empty.
    MultiLan->AddMacro("$0$", std::string(1, '\0'));
    SwitchLanguage("English");
    // From here the dialog's messages to the main window arrive at FMain.
    SetMainForm(&FMain);
    FMain.WParams.clear();
    FShown.clear();
    FOpened.clear();
    FAnswerYes = false;
    SetMessageBoxHook([this](const TMessageBoxRequest& R) {
      FShown.push_back({R.Kind, R.Text, R.DefaultNo});
      return FAnswerYes;
    });
    // Answers true, so the caller takes the address as opened, and keeps it as text.
    SetUrlOpener([this](const QUrl& U) {
      FOpened.push_back(U.toString());
      return true;
    });
  }

  void cleanup()
  {
    SetMessageBoxHook({});
    SetUrlOpener({});
    // Undoes the links that the web link test sets, so later tests see the build's own.
    ResetProductLinks();
    FShared.reset();
  }

  // Stored and Applied are whole intervals in seconds, while the fields split them into minutes
  // and seconds. Stored 600 shows 10 minutes and 0 seconds; minutes set to 0 force the seconds to
  // 5, so 5 is applied. Stored 5 with minutes set to 2 lets 0 seconds stand and gives 120.
  void timeIntervalKeepsFiveSecondsAtZeroMinutes_data()
  {
    QTest::addColumn<int>("Stored");
    QTest::addColumn<int>("SetMinutes"); // -1: untouched
    QTest::addColumn<QString>("TypedSeconds");
    QTest::addColumn<int>("ShownSeconds");
    QTest::addColumn<int>("Applied");
    QTest::addRow("minutes set to 0 raise the seconds") << 600 << 0 << "" << 5 << 5;
    QTest::addRow("seconds typed below 5 become 5") << 5 << -1 << "3" << 5 << 5;
    QTest::addRow("0 seconds with minutes") << 60 << -1 << "0" << 0 << 60;
    QTest::addRow("stored below 5 seconds") << 3 << -1 << "" << 5 << 5;
    QTest::addRow("minutes back above 0 allow 0") << 5 << 2 << "0" << 0 << 120;
  }

  void timeIntervalKeepsFiveSecondsAtZeroMinutes()
  {
    QFETCH(int, Stored);
    QFETCH(int, SetMinutes);
    QFETCH(QString, TypedSeconds);
    QFETCH(int, ShownSeconds);
    QFETCH(int, Applied);
    Settings->SetTimeInterval(Stored);
    Settings->SetBGChanger(chgTime); // the fields take keys only while they are enabled
    auto Form = NewForm();
    // Key events and focus changes need an active window.
    QApplication::setActiveWindow(Form.get());
    auto* Min = Child<QSpinBox>(Form.get(), "SpinMin");
    auto* Sec = Child<QSpinBox>(Form.get(), "SpinSec");
    if (SetMinutes >= 0)
      Min->setValue(SetMinutes);
    if (!TypedSeconds.isEmpty()) {
      Sec->setFocus();
      // The selected text is replaced by the typed digits; otherwise they would be added to the
      // number already there.
      Sec->selectAll();
      QTest::keyClicks(Sec, TypedSeconds);
      // The typed number is judged once the field is left, not at each key, so focus is moved away
      // before the value is read.
      Child<QLineEdit>(Form.get(), "EdtCustomText")->setFocus(); // the field is left
    }
    QCOMPARE(Sec->value(), ShownSeconds);
    Form->BitBtnApplyClick();
    QCOMPARE(Settings->TimeInterval(), Applied);
  }

  // The field holds whole units of 1024 bytes, rounded down: 1500 bytes show as 1, and Apply then
  // stores 1024 even though the user changed nothing.
  void skipSizeIsShownInWholeKilobytes_data()
  {
    QTest::addColumn<int>("Stored");
    QTest::addColumn<int>("Shown");
    QTest::addColumn<int>("Applied");
    QTest::addRow("20 KB") << 20480 << 20 << 20480;
    QTest::addRow("1500 bytes") << 1500 << 1 << 1024;
    QTest::addRow("off") << 0 << 0 << 0;
  }

  // The dialog stays hidden, since the value is filled in when it is made.
  void skipSizeIsShownInWholeKilobytes()
  {
    QFETCH(int, Stored);
    QFETCH(int, Shown);
    QFETCH(int, Applied);
    Settings->SetSkipSize(Stored);
    auto Form = NewForm(false);
    QCOMPARE(Child<QSpinBox>(Form.get(), "SpinSkipSize")->value(), Shown);
    Form->BitBtnApplyClick();
    QCOMPARE(Settings->SkipSize(), Applied);
  }

  // Compares paths without regard to letter case in both adding and editing. The model is checked
  // by column: 0 shows the last part of the path, 2 the full path.
  void folderPathsDifferingOnlyInCaseAreTheSameFolder()
  {
    AddFolder("/pics/Summer", true);
    AddFolder("/pics/Winter", true);
    auto Form = NewForm();
    auto* LV = Child<QTableView>(Form.get(), "LV");

    AnswerFolderDialog("/PICS/summer");
    Child<QPushButton>(Form.get(), "BtnAdd")->click();
    // The count is unchanged, so the duplicate was refused and not merged.
    QCOMPARE(Form->WorkFolders().Count(), 2);
    QCOMPARE(FShown.size(), size_t(1));
    QCOMPARE(FShown[0].Kind, TMessageBoxKind::Error);
    QVERIFY(FShown[0].Text.find("/PICS/summer") != std::string::npos);

    AnswerFolderDialog("/pics/Autumn");
    Child<QPushButton>(Form.get(), "BtnAdd")->click();
    QCOMPARE(Form->WorkFolders().Count(), 3);
    QCOMPARE(LV->model()->rowCount(), 3);
    QCOMPARE(LV->model()->index(2, 0).data().toString(), QStringLiteral("Autumn"));
    // A folder added in the dialog starts switched on.
    QVERIFY(Form->WorkFolders().Items(2).InUse);

    // Renaming a folder to another one's path fails; changing only its own letter case works.
    LV->selectRow(1);
    QCoreApplication::processEvents(); // Edit is enabled at the next free moment
    // Row 1 is /pics/Winter, and this path is that of row 0 in other letters, so the edit is
    // refused with a second error.
    AnswerFolderDialog("/pics/SUMMER");
    Child<QPushButton>(Form.get(), "BtnEdit")->click();
    QCOMPARE(Form->WorkFolders().Items(1).Folder, std::string("/pics/Winter"));
    QCOMPARE(FShown.size(), size_t(2));
    // The same row against its own path in other letters: a check for duplicates must leave out
    // the row being edited.
    AnswerFolderDialog("/pics/WINTER");
    Child<QPushButton>(Form.get(), "BtnEdit")->click();
    QCOMPARE(Form->WorkFolders().Items(1).Folder, std::string("/pics/WINTER"));
    QCOMPARE(LV->model()->index(1, 2).data().toString(), QStringLiteral("/pics/WINTER"));
    // Still two messages, so the change of case went through without an error.
    QCOMPARE(FShown.size(), size_t(2));
    QCOMPARE(FolderList->Count(), 2); // only Apply reaches the shared list
  }

  // The first click is answered No and the second Yes, which shows that the row goes only after
  // consent. The selection survives the No, so it is not set again.
  void removeAsksWithNoAsDefault()
  {
    AddFolder("/pics/a", true);
    AddFolder("/pics/b", true);
    auto Form = NewForm();
    auto* LV = Child<QTableView>(Form.get(), "LV");
    LV->selectRow(0);
    QCoreApplication::processEvents();
    Child<QPushButton>(Form.get(), "BtnRemove")->click();
    QCOMPARE(Form->WorkFolders().Count(), 2);
    // The preselected answer is No, so pressing Enter by habit does not remove a folder.
    QVERIFY(FShown.back().DefaultNo);
    QVERIFY(FShown.back().Text.find("/pics/a") != std::string::npos);
    FAnswerYes = true;
    Child<QPushButton>(Form.get(), "BtnRemove")->click();
    QCOMPARE(Form->WorkFolders().Count(), 1);
    QCOMPARE(LV->model()->rowCount(), 1);
    QCOMPARE(LV->model()->index(0, 2).data().toString(), QStringLiteral("/pics/b"));
  }

  // Splits a row into the tick box, which flips InUse with the left button, and the rest, which
  // selects the row without touching the flag.
  void tickBoxFlipsUseButRowTextOnlySelects()
  {
    AddFolder("/pics/a", true);
    AddFolder("/pics/b", false);
    auto Form = NewForm();
    auto* LV = Child<QTableView>(Form.get(), "LV");
    const QRect First = LV->visualRect(LV->model()->index(0, 0));
    const QRect Second = LV->visualRect(LV->model()->index(1, 0));
    // Ten pixels from the left edge of the first cell, at half height, lands on the tick box.
    const QPoint Box(First.left() + 10, First.center().y());

    QTest::mouseClick(LV->viewport(), Qt::LeftButton, {}, Box);
    QVERIFY(!Form->WorkFolders().Items(0).InUse);
    // The flag is off after the first left click and has to stay off; the third click, again with
    // the left button, turns it back on.
    QTest::mouseClick(LV->viewport(), Qt::RightButton, {}, Box);
    QVERIFY(!Form->WorkFolders().Items(0).InUse);
    QTest::mouseClick(LV->viewport(), Qt::LeftButton, {}, Box);
    QVERIFY(Form->WorkFolders().Items(0).InUse);

    // A click on the path, in another column than the box.
    QTest::mouseClick(LV->viewport(), Qt::LeftButton, {},
                      LV->visualRect(LV->model()->index(1, 2)).center());
    QVERIFY(!Form->WorkFolders().Items(1).InUse);
    QCOMPARE(LV->selectionModel()->selectedRows().value(0).row(), 1);
    // Still in the column of the tick box but near its right edge: the cell alone is not enough,
    // the box itself must be hit.
    QTest::mouseClick(LV->viewport(), Qt::LeftButton, {},
                      {Second.right() - 4, Second.center().y()});
    QVERIFY(!Form->WorkFolders().Items(1).InUse);

    QTest::mouseClick(LV->viewport(), Qt::LeftButton, {},
                      {Second.left() + 10, Second.center().y()});
    QVERIFY(Form->WorkFolders().Items(1).InUse);
    // The flip lives in the dialog's working copy until Apply carries it to the shared list.
    QVERIFY(!FolderList->Items(1).InUse);
    Form->BitBtnApplyClick();
    QVERIFY(FolderList->Items(1).InUse);
  }

  // Checks the enabled state twice, before and after changing the selection, the kind of changer
  // and the run on startup box.
  void controlsFollowTheirConditions()
  {
    AddFolder("/pics/a", true);
    Settings->SetBGChanger(chgTime);
    Settings->SetAutoRun(false);
    auto Form = NewForm();
    // No row is selected yet, so the buttons that act on one are off.
    for (const char* Button : {"BtnRemove", "BtnEdit", "BtnOpenFolder"})
      QVERIFY2(!Child<QPushButton>(Form.get(), Button)->isEnabled(), Button);
    QVERIFY(Child<QSpinBox>(Form.get(), "SpinMin")->isEnabled());
    QVERIFY(!Child<QSpinBox>(Form.get(), "SpinDay")->isEnabled());
    // The group stays enabled while the number in it is off; otherwise its contents could not be
    // reached by another choice.
    QVERIFY(Child<QGroupBox>(Form.get(), "GpDay")->isEnabled());
    QVERIFY(!Child<QCheckBox>(Form.get(), "ChkAutoExit")->isEnabled());

    Child<QTableView>(Form.get(), "LV")->selectRow(0);
    // Picks the fourth radio button by its position among the group's children. It is the one that
    // turns the day field on, so the order of the buttons in the form matters here.
    Child<QGroupBox>(Form.get(), "RdChanger")->findChildren<QRadioButton*>()[3]->click();
    Child<QCheckBox>(Form.get(), "ChkAutoRun")->click();
    // The enabled states are brought up to date in idle time, so pending events must run before
    // the checks.
    QCoreApplication::processEvents();
    for (const char* Button : {"BtnRemove", "BtnEdit", "BtnOpenFolder"})
      QVERIFY2(Child<QPushButton>(Form.get(), Button)->isEnabled(), Button);
    QVERIFY(!Child<QSpinBox>(Form.get(), "SpinMin")->isEnabled());
    QVERIFY(!Child<QSpinBox>(Form.get(), "SpinSec")->isEnabled());
    QVERIFY(Child<QSpinBox>(Form.get(), "SpinDay")->isEnabled());
    QVERIFY(Child<QCheckBox>(Form.get(), "ChkAutoExit")->isEnabled());

    Child<QPushButton>(Form.get(), "BtnOpenFolder")->click();
    QCOMPARE(FOpened.size(), size_t(1));
    // Converted back from a URL, to compare the path and not its encoded form.
    QCOMPARE(QUrl(FOpened[0]).toLocalFile(), QStringLiteral("/pics/a"));
  }

  // Saves a position for the favourite, then sets it to automatic, which has no record of its own.
  void favouritePositionAutoRemovesItsRecord()
  {
    Settings->SetFavBG(FPicture.toStdString());
    // Stored under the path in capitals, so finding it proves that the lookup ignores letter case.
    BGList->SetBGPos(
        std::make_unique<TBGItem>(TBGItem{FPicture.toUpper().toStdString(), bpStretch}));
    // A second record that must survive, to show that the removal touches the favourite alone.
    BGList->SetBGPos(std::make_unique<TBGItem>(TBGItem{"/other.jpg", bpTile}));
    auto Form = NewForm();
    auto* Pos = Child<QComboBox>(Form.get(), "CmbBGPos");
    QCOMPARE(Pos->currentIndex(), int(bpStretch));
    QVERIFY(Child<QLabel>(Form.get(), "LblFav")->isHidden());
    Pos->setCurrentIndex(bpBlurFill); // the last item
    Form->BitBtnApplyClick();
    QCOMPARE(BGList->GetBGPos(FPicture.toStdString()), bpBlurFill);
    Pos->setCurrentIndex(bpAuto);
    Form->BitBtnApplyClick();
    // The count falls from two to one, so the earlier save replaced the record in capitals instead
    // of adding one beside it.
    QCOMPARE(BGList->Count(), 1);
    QCOMPARE(BGList->GetBGPos("/other.jpg"), bpTile);
  }

  // Picks a damaged file and then a good one in the same dialog. Both names are kept and both
  // enable the position list; the damaged one alone gives an error.
  void browsedFavouriteKeepsItsNameEvenWhenItCannotBeShown()
  {
    const QString Damaged = FShared->Folders.Root("damaged.jpg");
    QFile File(Damaged);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write("no picture");
    File.close();
    auto Form = NewForm();
    auto* Name = Child<QLineEdit>(Form.get(), "EdtFavBG");
    auto* Pos = Child<QComboBox>(Form.get(), "CmbBGPos");
    QVERIFY(!Pos->isEnabled());
    for (const QString& Chosen : {Damaged, FPicture}) {
      QTimer::singleShot(0, [Chosen] {
        if (auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
          Dialog->selectFile(Chosen);
          // The slot is protected in QFileDialog, so it is called through the meta-object.
          QMetaObject::invokeMethod(Dialog, "accept");
        }
      });
      Child<QToolButton>(Form.get(), "SpdBtnBrowse")->click();
      QCOMPARE(Name->text(), Chosen);
      QVERIFY(Pos->isEnabled());
      // A newly picked favourite has no saved record, so its position starts at automatic.
      QCOMPARE(Pos->currentIndex(), int(bpAuto));
    }
    QCOMPARE(FShown.size(), size_t(1)); // the damaged picture only
    QCOMPARE(FShown[0].Kind, TMessageBoxKind::Error);
    QVERIFY(FShown[0].Text.find(Damaged.toStdString()) != std::string::npos);
    QVERIFY(Child<QLabel>(Form.get(), "LblFav")->isHidden());
    // After the second pick the picture is shown and the label that stands for no favourite is
    // hidden.
    QVERIFY(!Child<QLabel>(Form.get(), "ImgFav")->pixmap().isNull());
  }

  // Clearing the favourite empties the name, switches the position list off and leaves it without
  // a current item. Apply stores the empty name but must not write or delete a position, so the
  // record bpCenter stays.
  void resetLeavesNoFavouriteAndTheListAlone()
  {
    Settings->SetFavBG(FPicture.toStdString());
    BGList->SetBGPos(std::make_unique<TBGItem>(TBGItem{FPicture.toStdString(), bpCenter}));
    auto Form = NewForm();
    Child<QToolButton>(Form.get(), "SpdBtnReset")->click();
    QVERIFY(Child<QLineEdit>(Form.get(), "EdtFavBG")->text().isEmpty());
    QVERIFY(!Child<QLabel>(Form.get(), "LblFav")->isHidden());
    QVERIFY(!Child<QComboBox>(Form.get(), "CmbBGPos")->isEnabled());
    QCOMPARE(Child<QComboBox>(Form.get(), "CmbBGPos")->currentIndex(), -1);
    Form->BitBtnApplyClick();
    QCOMPARE(Settings->FavBG(), std::string());
    QCOMPARE(BGList->GetBGPos(FPicture.toStdString()), bpCenter);
  }

  // The message parameter is 1 when the calendar has to be drawn again and 0 otherwise. It is sent
  // on each Apply, even when nothing was changed.
  void mainWindowHearsWhetherTheCalendarChanged_data()
  {
    QTest::addColumn<QString>("Change");
    QTest::addColumn<int>("WParam");
    QTest::addRow("nothing") << "" << 0;
    QTest::addRow("hot keys only") << "hotkeys" << 0;
    QTest::addRow("opacity only") << "opacity" << 1;
    QTest::addRow("custom text only") << "text" << 1;
    QTest::addRow("style only") << "style" << 1;
  }

  void mainWindowHearsWhetherTheCalendarChanged()
  {
    QFETCH(QString, Change);
    QFETCH(int, WParam);
    Settings->SetCalStyle("light leaf"); // the saved name in other letter case is the same style
    Settings->SetCalCustomText("Hello");
    auto Form = NewForm();
    QApplication::setActiveWindow(Form.get());
    if (Change == "hotkeys") {
      auto* Field = Child<THotKeyEdit>(Form.get(), "HotKeyChange");
      Field->setFocus();
      // Ctrl+F9, expected below as scCtrl with the virtual key code 0x78.
      QTest::keyClick(Field, Qt::Key_F9, Qt::ControlModifier);
      Child<THotKeyEdit>(Form.get(), "HotKeyFav")->setFocus();
      // Space clears a hot key field, so 0 is expected for the second key.
      QTest::keyClick(Child<THotKeyEdit>(Form.get(), "HotKeyFav"), Qt::Key_Space);
    } else if (Change == "opacity") {
      Child<QSlider>(Form.get(), "TrackOpacity")->setValue(100);
    } else if (Change == "text") {
      // Differs from the stored "Hello" in one letter's case. For the text this counts as a
      // change, while for the style name it does not.
      Child<QLineEdit>(Form.get(), "EdtCustomText")->setText("hello");
    } else if (Change == "style") {
      // The entry for no calendar, whose stored name is empty.
      Choose(Child<QComboBox>(Form.get(), "CmbCalStyle"), Qt8None());
    }
    Child<QPushButton>(Form.get(), "BitBtnApply")->click();
    // The whole vector is compared, so a second message from the same click would fail as well.
    QCOMPARE(FMain.WParams, std::vector<intptr_t>{WParam});
    if (Change == "hotkeys") {
      QCOMPARE(Settings->HotChangeBG(), TShortCut(scCtrl | 0x78));
      QCOMPARE(Settings->HotFavBG(), TShortCut(0));
    }
    // A changed calendar stores the style by the name of its file.
    const char* Style = Change == "style" ? "" : WParam ? "Light Leaf" : "light leaf";
    QCOMPARE(Settings->CalStyle(), std::string(Style));
  }

  void calendarPositionChangesOnlyOnOK_data()
  {
    QTest::addColumn<bool>("OK");
    QTest::addRow("OK") << true;
    QTest::addRow("Cancel") << false;
  }

  // The same click is made in both rows, and only the closing button differs. Three places are
  // followed: the dialog's working position, the stored one, and the parameter sent at Apply.
  void calendarPositionChangesOnlyOnOK()
  {
    QFETCH(bool, OK);
    Settings->SetCalX(0.5);
    Settings->SetCalY(0.5);
    auto Form = NewForm();
    QTimer::singleShot(0, [OK] {
      auto* CalPos = qobject_cast<TFrmCalPos*>(QApplication::activeModalWidget());
      if (!CalPos)
        return;
      // The click centres the red rectangle and so moves its corner 30 left and 10 up of the
      // point, to (0, 10). On a picture of 359 by 269 that is 0 and about 0.037, both away from
      // the stored 0.5.
      QTest::mouseClick(CalPos->ImgScreen(), Qt::LeftButton, {}, {30, 20});
      Child<QPushButton>(CalPos, OK ? "BitBtnOK" : "BitBtnCancel")->click();
    });
    Child<QPushButton>(Form.get(), "BitBtnCalPos")->click();
    QCOMPARE(Form->WorkCalX() != 0.5, OK);
    QCOMPARE(Form->WorkCalY() != 0.5, OK);
    // Even after OK in the position dialog the stored value is unchanged; the settings dialog has
    // to apply it.
    QCOMPARE(Settings->CalX(), 0.5); // until Apply
    Form->BitBtnApplyClick();
    QCOMPARE(FMain.WParams, std::vector<intptr_t>{OK ? 1 : 0});
    QCOMPARE(Settings->CalX(), Form->WorkCalX());
  }

  // Expected is the modifier flags joined with a virtual key code. A key without Ctrl or Alt gets
  // Alt, and Shift is dropped: Ctrl+Alt+Shift+Z becomes Ctrl+Alt with 0x5A. Rows that expect Start
  // describe keys the field ignores.
  void hotKeyFieldRules_data()
  {
    QTest::addColumn<int>("Key");
    QTest::addColumn<int>("Modifiers");
    QTest::addColumn<int>("Expected");
    const int Start = scAlt | 0x79; // Alt+F10
    QTest::addRow("plain key takes Alt") << int(Qt::Key_A) << 0 << (scAlt | 0x41);
    QTest::addRow("Shift alone takes Alt")
        << int(Qt::Key_A) << int(Qt::ShiftModifier) << (scAlt | 0x41);
    QTest::addRow("Ctrl") << int(Qt::Key_F5) << int(Qt::ControlModifier) << (scCtrl | 0x74);
    QTest::addRow("Ctrl+Alt+Shift")
        << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)
        << (scCtrl | scAlt | 0x5A);
    QTest::addRow("Space clears") << int(Qt::Key_Space) << 0 << 0;
    QTest::addRow("Backspace clears") << int(Qt::Key_Backspace) << 0 << 0;
    QTest::addRow("Delete clears") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << 0;
    QTest::addRow("Esc left to the dialog") << int(Qt::Key_Escape) << 0 << Start;
    QTest::addRow("Enter left to the dialog") << int(Qt::Key_Return) << 0 << Start;
    QTest::addRow("a modifier alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << Start;
  }

  void hotKeyFieldRules()
  {
    QFETCH(int, Key);
    QFETCH(int, Modifiers);
    QFETCH(int, Expected);
    THotKeyEdit Field;
    Field.SetNoneText(QStringLiteral("(None)"));
    // Starts from Alt+F10, so a cleared field and an ignored key give different results.
    Field.SetShortCut(scAlt | 0x79);
    Field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Field));
    QTest::keyClick(&Field, Qt::Key(Key), Qt::KeyboardModifiers(Modifiers));
    QCOMPARE(int(Field.ShortCut()), Expected);
    // The text must follow the value: the none text for 0, otherwise the name of the shortcut.
    QCOMPARE(Field.text(), Expected == 0
                               ? QStringLiteral("(None)")
                               : QString::fromStdString(ShortCutText(TShortCut(Expected))));
  }

  // Both rows cancel the dialog; they differ in the answer to the question whether to save.
  void languagePreviewIsUndoneUnlessApplied_data()
  {
    QTest::addColumn<bool>("Save");
    QTest::addRow("Cancel, then No") << false;
    QTest::addRow("Cancel, then Yes") << true;
  }

  // Choosing a language switches the whole program at once as a preview, while the stored setting
  // waits. Closing with No has to switch the texts back; Yes stores the new language and keeps
  // them.
  void languagePreviewIsUndoneUnlessApplied()
  {
    QFETCH(bool, Save);
    // A second open window, to show that the preview reaches more than the settings dialog.
    TFrmAbout About;
    About.show();
    const QString EnglishAbout = About.windowTitle();
    auto Form = NewForm();
    const QString EnglishTitle = Form->windowTitle();
    Choose(Child<QComboBox>(Form.get(), "CmbLanguage"), QStringLiteral("Deutsch"));
    QCOMPARE(MultiLan->LanguageName(), std::string("German"));
    QVERIFY(About.windowTitle() != EnglishAbout);
    QVERIFY(Form->windowTitle() != EnglishTitle);
    // The helper reads its text in the language now loaded, so this checks that the first list
    // entry was translated again.
    QCOMPARE(Child<QComboBox>(Form.get(), "CmbCalStyle")->itemText(0), Qt8None());
    QCOMPARE(Settings->Language(), std::string("English"));

    FAnswerYes = Save;
    Child<QPushButton>(Form.get(), "BitBtnCancel")->click();
    QVERIFY(!Form->isVisible());
    QCOMPARE(Queries(), 1);
    QCOMPARE(Settings->Language(), std::string(Save ? "German" : "English"));
    // In both rows the loaded language and the stored one agree again once the dialog is closed.
    QCOMPARE(MultiLan->LanguageName(), Settings->Language());
    QCOMPARE(About.windowTitle() == EnglishAbout, !Save);
  }

  // Asked is the number of questions and Applied the number of messages to the main window. In the
  // row "Apply, edit, Cancel, No" the first edit-free Apply sends one message, and the later edit
  // brings one question.
  void okNeverAsksAndOtherClosesAskOnlyAfterAnEdit_data()
  {
    QTest::addColumn<QString>("How");
    QTest::addColumn<QString>("Edit"); // "before" the close, "after apply", or none
    QTest::addColumn<int>("Asked");
    QTest::addColumn<int>("Applied");
    QTest::addRow("OK") << "ok"
                        << "before" << 0 << 1;
    QTest::addRow("Cancel, nothing changed") << "cancel"
                                             << "" << 0 << 0;
    QTest::addRow("close box, nothing changed") << "close"
                                                << "" << 0 << 0;
    QTest::addRow("Cancel after an edit, No") << "cancel"
                                              << "before" << 1 << 0;
    QTest::addRow("Esc after an edit, No") << "esc"
                                           << "before" << 1 << 0;
    QTest::addRow("close box after an edit, No") << "close"
                                                 << "before" << 1 << 0;
    QTest::addRow("edit, Apply, Cancel") << "apply"
                                         << "before" << 0 << 1;
    QTest::addRow("Apply, edit, Cancel, No") << "apply"
                                             << "after apply" << 1 << 1;
    QTest::addRow("Enter on the focused Cancel after an edit, No") << "enter cancel"
                                                                   << "before" << 1 << 0;
    QTest::addRow("Enter on the focused Apply, then Cancel") << "enter apply"
                                                             << "before" << 0 << 1;
    QTest::addRow("Enter in a field means OK") << "enter field"
                                               << "before" << 0 << 1;
  }

  void okNeverAsksAndOtherClosesAskOnlyAfterAnEdit()
  {
    QFETCH(QString, How);
    QFETCH(QString, Edit);
    QFETCH(int, Asked);
    QFETCH(int, Applied);
    auto Form = NewForm();
    QApplication::setActiveWindow(Form.get());
    auto* Skip = Child<QSpinBox>(Form.get(), "SpinSkipSize");
    // Raising the number by one guarantees a value that differs from the stored one.
    if (Edit == "before")
      Skip->setValue(Skip->value() + 1);
    if (How == "ok") {
      Child<QPushButton>(Form.get(), "BitBtnOK")->click();
    } else if (How == "esc") {
      QTest::keyClick(Skip, Qt::Key_Escape);
    } else if (How == "close") {
      Form->close();
    } else if (How == "enter cancel") {
      EnterOnButton(Child<QPushButton>(Form.get(), "BitBtnCancel"));
    } else if (How == "enter apply") {
      EnterOnButton(Child<QPushButton>(Form.get(), "BitBtnApply"));
      // Enter on the focused Apply button must press that button and not the default OK, which
      // would have closed the dialog.
      QVERIFY(Form->isVisible());
      QCOMPARE(Queries(), 0);
      Child<QPushButton>(Form.get(), "BitBtnCancel")->click();
    } else if (How == "enter field") {
      QTest::keyClick(Skip, Qt::Key_Return);
    } else {
      // Shared by the rows for Cancel and for Apply; the first skip this step and go straight to
      // the Cancel button.
      if (How == "apply")
        Child<QPushButton>(Form.get(), "BitBtnApply")->click();
      if (Edit == "after apply")
        Skip->setValue(Skip->value() + 1);
      Child<QPushButton>(Form.get(), "BitBtnCancel")->click();
    }
    QVERIFY(!Form->isVisible());
    QCOMPARE(Queries(), Asked);
    // The question about unsaved edits preselects Yes, unlike those for removing a folder or
    // switching off the startup.
    if (Asked)
      QVERIFY(!FShown.back().DefaultNo);
    QCOMPARE(int(FMain.WParams.size()), Applied);
  }

  // A copy started from its build folder writes no log-on entry: the box is off, and says why.
  void runOnStartupInABuildFolderCopy()
  {
    // The marker file in the program folder is what makes this a build folder copy.
    QFile Marker(FShared->Folders.App(QString::fromLatin1(BuildTreeMarker)));
    QVERIFY(Marker.open(QIODevice::WriteOnly));
    Marker.close();
    auto Form = NewForm();
    QVERIFY(!Child<QCheckBox>(Form.get(), "ChkAutoRun")->isEnabled());
    // Exiting after the change makes sense only with run on startup: its box is either off itself,
    // or the startup box is not ticked.
    QVERIFY(!Child<QCheckBox>(Form.get(), "ChkAutoExit")->isEnabled() ||
            !Child<QCheckBox>(Form.get(), "ChkAutoRun")->isChecked());
    auto* Note = Child<QLabel>(Form.get(), "LblAutoRunNote");
    QVERIFY(!Note->isHidden());
    QVERIFY(!Note->text().isEmpty());
    // The marker is gone before the second dialog is made, and that dialog offers the box again,
    // so the state is looked up for each new form.
    QVERIFY(Marker.remove());
    auto Other = NewForm();
    QVERIFY(Child<QCheckBox>(Other.get(), "ChkAutoRun")->isEnabled());
    QVERIFY(Child<QLabel>(Other.get(), "LblAutoRunNote")->isHidden());
  }

  // Unticking asks and ticking does not. After the No the tick has to come back, since the click
  // had already removed it.
  void uncheckingRunOnStartupAsks()
  {
    auto Form = NewForm();
    auto* AutoRun = Child<QCheckBox>(Form.get(), "ChkAutoRun");
    // Fresh settings have the startup switched on, which the rest of the test relies on.
    QVERIFY(AutoRun->isChecked());
    AutoRun->click();
    QCOMPARE(Queries(), 1);
    QVERIFY(FShown.back().DefaultNo);
    QVERIFY(AutoRun->isChecked());
    FAnswerYes = true;
    AutoRun->click();
    QVERIFY(!AutoRun->isChecked());
    AutoRun->click(); // checking asks nothing
    QCOMPARE(Queries(), 2);
    QVERIFY(AutoRun->isChecked());
  }

  // The label shows the position as a share of 255 with one decimal: 215 / 255 is 0.8431, shown as
  // 84.3%.
  void opacityLabel_data()
  {
    QTest::addColumn<int>("Position");
    QTest::addColumn<QString>("Text");
    QTest::addRow("transparent") << 0 << "0.0%";
    QTest::addRow("default") << 215 << "84.3%";
    QTest::addRow("opaque") << 255 << "100.0%";
  }

  void opacityLabel()
  {
    QFETCH(int, Position);
    QFETCH(QString, Text);
    Settings->SetCalOpacity(Position);
    auto Form = NewForm(false);
    QCOMPARE(Child<QLabel>(Form.get(), "LblOpacity")->text(), Text);
    // Moves the slider away first, because setting the value it already has emits no signal and
    // the label would not be computed again.
    Child<QSlider>(Form.get(), "TrackOpacity")->setValue(Position == 0 ? 255 : 0);
    Child<QSlider>(Form.get(), "TrackOpacity")->setValue(Position);
    QCOMPARE(Child<QLabel>(Form.get(), "LblOpacity")->text(), Text);
  }

  // A style that cannot be loaded is named in the list without a preview or a message while the
  // dialog is hidden. Once it is shown, a refresh reports the file.
  void badStyleSaysNothingUntilTheDialogIsShown()
  {
    Settings->SetCalStyle("Broken");
    auto Form = NewForm(false);
    auto* Styles = Child<QComboBox>(Form.get(), "CmbCalStyle");
    QCOMPARE(Styles->currentText(), QStringLiteral("Broken"));
    QVERIFY(!Form->CalPreviewShown());
    QVERIFY(!Child<QToolButton>(Form.get(), "SpdBtnAboutCal")->isEnabled());
    // A box raised from a hidden dialog would come before the user has asked for anything.
    QVERIFY(FShown.empty());

    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    Child<QToolButton>(Form.get(), "SpdBtnRefresh")->click();
    QCOMPARE(FShown.size(), size_t(1));
    QVERIFY(FShown[0].Text.find("Broken.cal") != std::string::npos);

    Choose(Styles, QStringLiteral("Light Leaf"));
    QVERIFY(Form->CalPreviewShown());
    QVERIFY(!Child<QLabel>(Form.get(), "ImgCal")->pixmap().isNull());
    // The slider redraws the preview at once. What the style changes between invisible and
    // opaque lies wholly inside the preview, off its edges: the whole style is shown.
    QStringList Shipped;
    // Starts at 1 because item 0 is the entry for no calendar; the broken file is left out too.
    for (int N = 1; N < Styles->count(); ++N)
      if (Styles->itemText(N) != QLatin1String("Broken"))
        Shipped << Styles->itemText(N);
    // Makes sure the loop below really covers the three styles that init copied.
    QVERIFY(Shipped.size() >= 3);
    for (const QString& Name : Shipped) {
      // A named copy, because the checks below take a plain character pointer that must stay
      // valid.
      const QByteArray Style = Name.toUtf8();
      Choose(Styles, Name);
      auto* Slider = Child<QSlider>(Form.get(), "TrackOpacity");
      // Both ends of the slider give two pictures over the same background, so the pixels that
      // differ are those the style draws.
      Slider->setValue(0);
      const QImage Clear = Child<QLabel>(Form.get(), "ImgCal")->pixmap().toImage();
      Slider->setValue(255);
      const QImage Opaque = Child<QLabel>(Form.get(), "ImgCal")->pixmap().toImage();
      QCOMPARE(Opaque.size(), Clear.size());
      // Starts as a null rectangle; joining one pixel at a time makes it the smallest rectangle
      // around the differences.
      QRect Changed;
      for (int Y = 0; Y < Opaque.height(); ++Y)
        for (int X = 0; X < Opaque.width(); ++X)
          if (Opaque.pixel(X, Y) != Clear.pixel(X, Y))
            Changed |= QRect(X, Y, 1, 1);
      // With nothing changed the rectangle is empty, and the next check alone would not tell
      // whether the style was drawn.
      QVERIFY2(!Changed.isEmpty(), Style);
      // One pixel is left free on each side: a difference on the border could mean that the style
      // runs on beyond the preview.
      QVERIFY2(Opaque.rect().adjusted(1, 1, -1, -1).contains(Changed), Style);
    }
    // The loop left another style selected, so the one whose details are checked is chosen again.
    Choose(Styles, QStringLiteral("Light Leaf"));
    Child<QToolButton>(Form.get(), "SpdBtnAboutCal")->click();
    QCOMPARE(FShown.back().Kind, TMessageBoxKind::Info);
    // Reads the style file independently of the dialog, so the expected date comes from the file
    // itself.
    const TCalendar Style(FShared->Folders.App("calendars/Light Leaf.cal").toStdString());
    int Y = 0, M = 0, D = 0;
    DateOfDayNumber(Style.InfoDate(), Y, M, D);
    // Month, day and year with leading zeros: the 5th of March 2004 would read 03/05/2004.
    const QString Date = QString::asprintf("%02d/%02d/%04d", M, D, Y);
    const QString Info = QString::fromStdString(FShown.back().Text);
    QVERIFY2(Info.contains(QLatin1String("Light Leaf")) && Info.contains(Date), qPrintable(Info));
  }

  // Stores unusual values, changes one field and applies. The other values have to come back as
  // they were, including those the controls cannot show in full.
  void savedValuesFillTheDialogAndApplyWritesThemBack()
  {
    Settings->SetBGChanger(chgDay);
    Settings->SetDayInterval(7);
    Settings->SetSequence(sqShuffle);
    Settings->SetMonitorMode(mmEach);
    Settings->SetMatchOrientation(false);
    Settings->SetCalStyle("Missing");
    Settings->SetCalTextOptn(ctCustom);
    // Longer than the field lets one type; an unchanged text must not be shortened by being shown
    // and applied.
    Settings->SetCalCustomText("A text longer than the thirty characters one may type");
    Settings->SetHotClearBG(0);
    Settings->SetAutoRun(false);
    Settings->SetAutoExit(true);
    Settings->SetRecentBGList({"/1.jpg", "/2.jpg", "/3.jpg"});
    Settings->SetRecentListMax(10);
    // In small letters on purpose: the list has to find the German file, and Apply then stores the
    // file's own spelling.
    Settings->SetLanguage("german");
    // A copy for comparison, because Apply writes to the shared object.
    const TSettings Before = *Settings;
    auto Form = NewForm(false);
    QCOMPARE(Child<QComboBox>(Form.get(), "CmbCalStyle")->currentIndex(), -1); // shown by name
    QCOMPARE(Child<QComboBox>(Form.get(), "CmbLanguage")->currentText(), QStringLiteral("Deutsch"));
    QCOMPARE(Child<THotKeyEdit>(Form.get(), "HotKeyClear")->text(), QStringLiteral("(None)"));
    // A style whose file is missing gives no message while the dialog fills itself.
    QVERIFY(FShown.empty());
    QVERIFY(Child<QRadioButton>(Form.get(), "RdMonitorsItem1")->isChecked());
    QVERIFY(!Child<QCheckBox>(Form.get(), "ChkMatchOrientation")->isChecked());

    // Lowering the limit to 2 must also shorten the stored list, which has three entries.
    Child<QSpinBox>(Form.get(), "SpinRecent")->setValue(2);
    Form->BitBtnApplyClick();
    QCOMPARE(FMain.WParams, std::vector<intptr_t>{0}); // the missing style is kept
    // The main window saw the language already written when the message arrived.
    QCOMPARE(FMain.LanguageThen, std::string("German"));
    QCOMPARE(Settings->CalStyle(), std::string("Missing"));
    QCOMPARE(Settings->CalCustomText(), Before.CalCustomText());
    QCOMPARE(Settings->BGChanger(), chgDay);
    QCOMPARE(Settings->DayInterval(), 7);
    QCOMPARE(Settings->Sequence(), sqShuffle);
    QCOMPARE(Settings->MonitorMode(), mmEach);
    QVERIFY(!Settings->MatchOrientation());
    QCOMPARE(Settings->CalTextOptn(), ctCustom);
    QCOMPARE(Settings->HotClearBG(), TShortCut(0));
    QCOMPARE(Settings->HotChangeBG(), Before.HotChangeBG());
    QVERIFY(!Settings->AutoRun());
    // Startup is off, so the box for exiting is disabled, yet its stored value has to survive
    // Apply.
    QVERIFY(Settings->AutoExit());
    QCOMPARE(Settings->RecentBGList().size(), size_t(2));
  }

  // A stored name without a file cannot be selected, so the list has no current item and shows the
  // name as its placeholder. Apply then keeps the name, because no current item here does not mean
  // that the user chose none.
  void savedLanguageAndStyleWithoutFileAreKept()
  {
    Settings->SetLanguage("Klingon");
    Settings->SetCalStyle("Gone Style");
    auto Form = NewForm(false);
    auto* Languages = Child<QComboBox>(Form.get(), "CmbLanguage");
    QCOMPARE(Languages->currentIndex(), -1);
    QCOMPARE(Languages->placeholderText(), QStringLiteral("Klingon"));
    auto* Styles = Child<QComboBox>(Form.get(), "CmbCalStyle");
    QCOMPARE(Styles->currentIndex(), -1);
    QCOMPARE(Styles->placeholderText(), QStringLiteral("Gone Style"));
    Form->BitBtnApplyClick();
    QCOMPARE(Settings->Language(), std::string("Klingon"));
    QCOMPARE(Settings->CalStyle(), std::string("Gone Style"));
    // Looks at the low byte of the parameter, where a calendar change would show as 1.
    QCOMPARE(FMain.WParams.back() & 0xFF, 0); // no calendar change
    // Picking "no calendar" is a choice like any other.
    Choose(Styles, Styles->itemText(0));
    Form->BitBtnApplyClick();
    QCOMPARE(Settings->CalStyle(), std::string());
  }

  // OK and Apply write the files at once: a kill after them loses nothing.
  void appliedIsOnDiskAtOnce()
  {
    AddFolder("/pics/a", true);
    auto Form = NewForm();
    Child<QSpinBox>(Form.get(), "SpinSkipSize")->setValue(7);
    Child<QPushButton>(Form.get(), "BitBtnOK")->click();
    // A new object that reads the file, so values still waiting in the shared settings cannot make
    // the check pass.
    TSettings OnDisk(DataDir + "settings.cfg");
    // The field counts kilobytes and the file holds bytes.
    QCOMPARE(OnDisk.SkipSize(), 7 * 1024);
    TFolderList Folders(DataDir + "folderlist.cfg");
    QCOMPARE(Folders.Count(), 1);
  }

  // Folders switched in the tray menu or added by the wizard while the dialog is open stay as
  // they were made; only what the dialog itself changed is applied, and it shows the rest.
  void applyKeepsFolderChangesMadeElsewhere()
  {
    AddFolder("/pics/a", true);
    AddFolder("/pics/b", true);
    AddFolder("/pics/c", true);
    auto Form = NewForm();
    auto* LV = Child<QTableView>(Form.get(), "LV");
    FAnswerYes = true;
    LV->selectRow(2);
    QCoreApplication::processEvents();
    Child<QPushButton>(Form.get(), "BtnRemove")->click(); // the dialog's edit: /pics/c goes
    FolderList->Items(0).InUse = false;                   // the tray menu
    AddFolder("/pics/w", true);                           // the wizard
    Form->BitBtnApplyClick();
    // Writes each record as its path with a plus when in use and a minus when not, so order, paths
    // and flags are compared at once.
    const auto Records = [](const TFolderList& List) {
      QStringList R;
      for (int I = 0; I < List.Count(); ++I)
        R << QString::fromStdString(List.Items(I).Folder) + (List.Items(I).InUse ? "+" : "-");
      return R;
    };
    // The first folder was switched off elsewhere, the third was removed here and the last was
    // added elsewhere; the second is untouched.
    const QStringList Expected{"/pics/a-", "/pics/b+", "/pics/w+"};
    QCOMPARE(Records(*FolderList), Expected);
    QCOMPARE(Records(Form->WorkFolders()), Expected);
    QCOMPARE(LV->model()->rowCount(), 3);
    QCOMPARE(LV->model()->index(2, 2).data().toString(), QStringLiteral("/pics/w"));
    // The list follows a change elsewhere as soon as the user comes back to the dialog.
    FolderList->Items(1).InUse = false;
    QEvent Activate(QEvent::WindowActivate);
    // Sent by hand, so the test does not depend on a window manager giving the dialog the focus.
    QApplication::sendEvent(Form.get(), &Activate);
    QVERIFY(!Form->WorkFolders().Items(1).InUse);
    Child<QPushButton>(Form.get(), "BitBtnOK")->click();
    // OK must not bring back the flag the dialog had shown before the change elsewhere.
    QCOMPARE(Records(*FolderList), (QStringList{"/pics/a-", "/pics/b-", "/pics/w+"}));
  }

  // Show Again takes the selected pictures off the list in the dialog, and out of the never
  // list (on disk too) only when applied; a picture left out from the tray menu meanwhile
  // appears when the user comes back, and stays.
  void showAgainTakesPicturesOffTheNeverList()
  {
    for (const char* Name : {"/p/a.png", "/p/b b.png", "/p/c.png"})
      NeverList->Add(Name);
    NeverList->Save();
    auto Form = NewForm();
    auto* List = Child<QListWidget>(Form.get(), "LstNeverShown");
    auto* ShowAgain = Child<QPushButton>(Form.get(), "BtnShowAgain");
    QCOMPARE(List->count(), 3);
    QVERIFY(!ShowAgain->isEnabled());
    List->item(0)->setSelected(true);
    List->item(2)->setSelected(true);
    QVERIFY(ShowAgain->isEnabled());
    ShowAgain->click();
    QCOMPARE(List->count(), 1);
    QCOMPARE(List->item(0)->text(), QStringLiteral("/p/b b.png"));
    QCOMPARE(NeverList->Count(), 3);

    // The shared list now has four entries. The dialog shows two after coming back: the two taken
    // off stay away, and the new one appears.
    NeverList->Add("/p/d.png");
    QEvent Activate(QEvent::WindowActivate);
    QApplication::sendEvent(Form.get(), &Activate);
    QCOMPARE(List->count(), 2);
    Child<QPushButton>(Form.get(), "BitBtnOK")->click();
    // OK applies the removals without a question.
    QCOMPARE(Queries(), 0);
    // Read from the file, and checked for order as well: the picture that was kept comes before
    // the one added later.
    const TNeverList OnDisk(DataDir + "neverlist.cfg");
    QCOMPARE(OnDisk.Count(), 2);
    QCOMPARE(OnDisk.Items(0), std::string("/p/b b.png"));
    QCOMPARE(OnDisk.Items(1), std::string("/p/d.png"));
  }

  // Closing with a picture marked to show again asks, as any other edit does.
  void showAgainNotAppliedIsAnEdit()
  {
    NeverList->Add("/p/a.png");
    auto Form = NewForm();
    auto* List = Child<QListWidget>(Form.get(), "LstNeverShown");
    List->item(0)->setSelected(true);
    Child<QPushButton>(Form.get(), "BtnShowAgain")->click();
    Form->close();
    QCOMPARE(Queries(), 1);
    QCOMPARE(NeverList->Count(), 1);
  }

  // The lock-screen box follows what the desktop offers: off, with the reason, where it has no
  // picture of its own (the setting kept for a desktop that has one), applied where it has.
  void lockScreenOptionFollowsTheDesktop()
  {
    // Stored as on, so the first half can show that a disabled box does not overwrite it.
    Settings->SetSetLockScreen(true);
    FShared->Fake->FakeWallpaper->LockScreenPicture = false;
    {
      auto Form = NewForm();
      // Controls on a page that is not in front count as invisible, so the tab is chosen before
      // visibility is checked.
      Child<QTabWidget>(Form.get(), "PgCtrl")->setCurrentIndex(1);
      const auto* Box = Child<QCheckBox>(Form.get(), "ChkLockScreen");
      QVERIFY(!Box->isEnabled() && !Box->isChecked());
      QVERIFY(Child<QLabel>(Form.get(), "LblLockScreen")->isVisible());
      Child<QPushButton>(Form.get(), "BitBtnOK")->click();
      // The box was shown unticked, yet OK kept the stored value.
      QVERIFY(Settings->SetLockScreen());
    }
    FShared->Fake->FakeWallpaper->LockScreenPicture = true;
    // A new dialog, because the desktop now offers the picture.
    auto Form = NewForm();
    Child<QTabWidget>(Form.get(), "PgCtrl")->setCurrentIndex(1);
    auto* Box = Child<QCheckBox>(Form.get(), "ChkLockScreen");
    QVERIFY(Box->isEnabled() && Box->isChecked());
    QVERIFY(!Child<QLabel>(Form.get(), "LblLockScreen")->isVisible());
    Box->setChecked(false);
    Child<QPushButton>(Form.get(), "BitBtnOK")->click();
    // Read back from the file, so the change is shown to be saved and not just held in memory.
    QVERIFY(!TSettings(DataDir + "settings.cfg").SetLockScreen());
  }

  // The program's ending closes the dialog without its question and drops what was not applied.
  void endingDropsUnappliedEditsUnasked()
  {
    auto Form = NewForm();
    Child<QSpinBox>(Form.get(), "SpinSkipSize")->setValue(9);
    FAnswerYes = true; // a question would apply them
    SetProgramEndingForTesting(true);
    Form->close();
    // Put back at once, since the flag is global and would change how later dialogs close.
    SetProgramEndingForTesting(false);
    QVERIFY(!Form->isVisible());
    QCOMPARE(Queries(), 0);
    QVERIFY(FMain.WParams.empty());
    // The value of fresh settings, 20 KB; the 9 in the field was dropped.
    QCOMPARE(Settings->SkipSize(), 20480);
  }

  // Help is asked for once by key from inside a field and once by button, and both have to lead to
  // the same page.
  void helpOpensTheSettingsPage()
  {
    auto Form = NewForm();
    QApplication::setActiveWindow(Form.get());
    QTest::keyClick(Child<QSpinBox>(Form.get(), "SpinSkipSize"), Qt::Key_F1);
    Child<QPushButton>(Form.get(), "BitBtnHelp")->click();
    QCOMPARE(FOpened.size(), size_t(2));
    for (const QString& Url : FOpened)
      QVERIFY2(Url.endsWith(QLatin1String("settings.htm")), qPrintable(Url));
  }

  void linkToHotkeyShowsTheHotkeysPage()
  {
    auto Form = NewForm();
    // The link has to be on the page in front before it can be clicked.
    Form->ShowPage(TFrmSettings::pgFavorite);
    auto* Link = Child<QLabel>(Form.get(), "LblLinkToHotkey");
    QTest::mouseClick(Link, Qt::LeftButton, {}, Link->rect().center());
    QCOMPARE(Child<QTabWidget>(Form.get(), "PgCtrl")->currentIndex(), int(TFrmSettings::pgHotkeys));
  }

  // The style page and the update check are there only when the build knows where they are.
  void webLinksFollowTheBuild_data()
  {
    QTest::addColumn<QString>("Website");
    QTest::addColumn<QString>("UpdateUrl");
    QTest::newRow("none configured") << ""
                                     << "";
    QTest::newRow("web site with its update.ini") << "https://wendelo.test/"
                                                  << "https://wendelo.test/update.ini";
    QTest::newRow("update address only") << ""
                                         << "https://updates.wendelo.test/update.ini";
  }

  void webLinksFollowTheBuild()
  {
    QFETCH(QString, Website);
    QFETCH(QString, UpdateUrl);
    // The links are set before the dialog is made, which decides by them what to show.
    SetProductLinks({Website.toStdString(), {}, UpdateUrl.toStdString()});
    auto Form = NewForm();
    Form->ShowPage(TFrmSettings::pgMisc);
    // The page is brought to the front first, since a control on another page would count as
    // hidden whatever the links say.
    QCOMPARE(Child<QPushButton>(Form.get(), "BitBtnUpdates")->isVisible(), !UpdateUrl.isEmpty());
    Form->ShowPage(TFrmSettings::pgCalendar);
    auto* Download = Child<QLabel>(Form.get(), "LblDownloadStyle");
    QCOMPARE(Download->isVisible(), !Website.isEmpty());
    // The label is hidden without a web site, so there is nothing to click.
    if (Website.isEmpty())
      return;
    QTest::mouseClick(Download, Qt::LeftButton, {}, Download->rect().center());
    // The page name is appended directly, so the configured site has to end with a slash.
    QCOMPARE(FOpened, std::vector<QString>{Website + "calstyles.htm"});
  }

private:
  // Looked up anew on each call, so it gives the text in the language loaded at that moment.
  static QString Qt8None() { return QString::fromStdString(LangText("S_NONE")); }
};

QTEST_MAIN(TestFrmSettings)
#include "TestFrmSettings.moc"
