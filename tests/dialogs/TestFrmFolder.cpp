// The folder dialog run by EditFolder: what it shows, what OK and Cancel give back, the checks at
// OK, and what the folder picker is asked to preselect.

#include "common/Files.h"
#include "common/Keys.h"
#include "common/SharedObjects.h"
#include "core/Common.h"
#include "dialogs/Form_Folder.h"
#include "dialogs/WinDialogs.h"
#include "lang/Class_MultiLan.h"
#include "lang/StringRes.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Runs Action on the folder dialog once it is up; cancels it if Action left it open, so that a
// failed check cannot leave the test waiting on the dialog.
void WhenFolderDialogShows(std::function<void(TFrmFolder*)> Action)
{
  // The zero timer is armed before EditFolder is called and fires inside the modal loop that
  // EditFolder runs. Action is captured by value because this helper has returned by then; what
  // Action itself refers to must outlive the EditFolder call.
  QTimer::singleShot(0, [Action] {
    if (auto* Form = qobject_cast<TFrmFolder*>(QApplication::activeModalWidget())) {
      // Action may destroy the dialog, as the test that closes the owner does. The QPointer turns
      // null in that case, so the visibility check below does not touch a dead object.
      const QPointer<TFrmFolder> Alive(Form);
      Action(Form);
      // An early return from a failed QVERIFY inside Action leaves the dialog open; the reject
      // ends the modal loop so that EditFolder returns.
      if (Alive && Form->isVisible())
        Form->reject();
    } else {
      // The timer can fire before the dialog is the active modal widget. It then arms itself again
      // and polls until the dialog is up.
      WhenFolderDialogShows(Action);
    }
  });
}

// Found by object name, so renaming the field in the form gives null here and a crash in the
// caller.
QLineEdit* Edit(TFrmFolder* Form)
{
  return Form->findChild<QLineEdit*>(QStringLiteral("EdtFolder"));
}

QCheckBox* Check(TFrmFolder* Form)
{
  return Form->findChild<QCheckBox*>(QStringLiteral("ChkSubfolder"));
}

// Searching for QAbstractButton lets one helper serve push buttons and tool buttons. The QVERIFY2
// leaves only this helper: the failure is recorded and the caller goes on with its next step.
void Click(TFrmFolder* Form, const char* Name)
{
  auto* Button = Form->findChild<QAbstractButton*>(QLatin1String(Name));
  QVERIFY2(Button, Name);
  Button->click();
}
} // namespace

// EditFolder blocks until its dialog closes, so a test first arms WhenFolderDialogShows with its
// clicks, then calls EditFolder, and checks the results after it returns. Values seen while the
// dialog was open travel out through locals captured by reference. Message boxes and the folder
// picker are replaced by hooks that write to the members below, which init empties for each data
// row.
class TestFrmFolder : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void okWithoutFolderKeepsTheDialogOpen_data();
  void okWithoutFolderKeepsTheDialogOpen();
  void unstorableFolderIsRefused_data();
  void unstorableFolderIsRefused();
  void cancelLeavesTheValues_data();
  void cancelLeavesTheValues();
  void okCopiesTheChoiceBack();
  void browsePreselectsOnlyAnExistingFolder_data();
  void browsePreselectsOnlyAnExistingFolder();
  void typedFolderAndTheLastOneBrowsed();
  void ownerClosedWhileTheDialogRuns();
  void textsAreNotCut_data();
  void textsAreNotCut();

private:
  std::unique_ptr<TSharedObjects> FShared;
  // Message box requests in the order they came, from the hook that init sets.
  std::vector<TMessageBoxRequest> FBoxes;
  std::vector<std::string> FPreselected; // what the picker was asked to preselect, per call
  std::string FPick;                     // the picker's answer; empty for Cancel
};

void TestFrmFolder::init()
{
  // Made before anything else, since the lines below work on the global MultiLan and the tests
  // take their paths from Folders.
  FShared = std::make_unique<TSharedObjects>();
  MultiLan->AddMacro("$APP$", ProductName);
  MultiLan->AddMacro("$B$", "  ");
  MultiLan->LoadLanguage(Std(qEnvironmentVariable("WENDELO_SOURCE_DIR")) +
                         "/languages/English.lan");
  FBoxes.clear();
  FPreselected.clear();
  FPick.clear();
  // The hook answers false to whatever is asked and keeps a copy of the request, so no real box
  // can block the run.
  SetMessageBoxHook([this](const TMessageBoxRequest& R) {
    FBoxes.push_back(R);
    return false;
  });
  // The incoming folder is recorded before it is overwritten. With FPick empty the hook returns
  // false and leaves Folder as it came, which stands for Cancel in the picker.
  SetBrowseForFolderHook([this](std::string& Folder) {
    FPreselected.push_back(Folder);
    if (FPick.empty())
      return false;
    Folder = FPick;
    return true;
  });
}

void TestFrmFolder::cleanup()
{
  // Both hooks hold this, so they are taken out before the fixture's shared objects go.
  SetBrowseForFolderHook({});
  SetMessageBoxHook({});
  FShared.reset();
}

void TestFrmFolder::okWithoutFolderKeepsTheDialogOpen_data()
{
  QTest::addColumn<bool>("ByEnter");
  QTest::newRow("OK button") << false;
  QTest::newRow("Enter") << true;
}

// Starts from an empty folder with the subfolder box on, tries OK by mouse or by key, and expects
// one error box, a dialog that is still open, and both values unchanged after the Cancel.
void TestFrmFolder::okWithoutFolderKeepsTheDialogOpen()
{
  QFETCH(bool, ByEnter);
  // A start value that differs from the expected empty text, so an action that did not run cannot
  // pass for an empty field.
  QString Shown = QStringLiteral("not shown");
  bool Checked = false, OpenAfterOK = false;
  WhenFolderDialogShows([&](TFrmFolder* Form) {
    Shown = Edit(Form)->text();
    Checked = Check(Form)->isChecked();
    if (ByEnter)
      QTest::keyClick(Form, Qt::Key_Return);
    else
      Click(Form, "BitBtnOK");
    // Read before the Cancel below, which would hide the dialog in either case.
    OpenAfterOK = Form->isVisible();
    Click(Form, "BitBtnCancel");
  });
  std::string Folder;
  bool SubFolders = true;
  QVERIFY(!EditFolder(Folder, SubFolders));
  QCOMPARE(Shown, QString());
  QVERIFY(Checked);
  QVERIFY(OpenAfterOK);
  QCOMPARE(FBoxes.size(), size_t(1));
  QCOMPARE(FBoxes[0].Kind, TMessageBoxKind::Error);
  // Two empty strings would compare equal in the next check, so the resource text is first shown
  // to exist.
  QVERIFY(!S_ERROR_NO_FOLDER().empty());
  QCOMPARE(FBoxes[0].Text, S_ERROR_NO_FOLDER());
  QCOMPARE(Folder, std::string());
  QVERIFY(SubFolders);
}

// The refused rows hold an angle bracket, a line feed or a carriage return. The last row gathers
// ampersand, quotes, brackets, percent, pipe and wildcards in one path, which has to pass
// unchanged.
void TestFrmFolder::unstorableFolderIsRefused_data()
{
  QTest::addColumn<std::string>("Picked");
  QTest::addColumn<bool>("Refused");
  QTest::newRow("<") << std::string("/pics/a<b") << true;
  QTest::newRow(">") << std::string("/pics/fd>") << true;
  QTest::newRow("closing tag") << std::string("/pics/x</fd>y") << true;
  QTest::newRow("LF") << std::string("/pics/two\nlines") << true;
  QTest::newRow("CR") << std::string("/pics/two\rlines") << true;
  QTest::newRow("other odd characters")
      << std::string("/pics/a&b (1) [x] 'q' \"é\" %s;|*?") << false;
}

// For "/pics/a<b" OK leaves the dialog open, the helper then cancels it, EditFolder returns false
// and Folder stays "/old". For the accepted row OK closes the dialog and Folder becomes the picked
// path.
void TestFrmFolder::unstorableFolderIsRefused()
{
  QFETCH(std::string, Picked);
  QFETCH(bool, Refused);
  FPick = Picked;
  bool OpenAfterOK = false;
  WhenFolderDialogShows([&](TFrmFolder* Form) {
    Click(Form, "SpdBtnBrowse");
    // The field must hand back the picked characters unchanged, line breaks included; otherwise
    // the CR and LF rows would reach OK with a different path.
    QCOMPARE(Edit(Form)->text().toStdString(), Picked);
    Click(Form, "BitBtnOK");
    OpenAfterOK = Form->isVisible();
  });
  std::string Folder = "/old";
  bool SubFolders = false;
  QCOMPARE(EditFolder(Folder, SubFolders), !Refused);
  QCOMPARE(OpenAfterOK, Refused);
  if (Refused) {
    QCOMPARE(FBoxes.size(), size_t(1));
    QCOMPARE(FBoxes[0].Kind, TMessageBoxKind::Error);
    QCOMPARE(FBoxes[0].Text, Format(S_ERROR_FOLDER_CHARS(), {Picked}));
    // The comparison above would also pass if the message had no place for the path, because both
    // sides would lack it. This check rules that out.
    QVERIFY(FBoxes[0].Text.find(Picked) != std::string::npos);
    QCOMPARE(Folder, std::string("/old"));
  } else {
    QVERIFY(FBoxes.empty());
    QCOMPARE(Folder, Picked);
  }
}

// Way is a plain number that the test body turns into one of four ways to close the dialog.
void TestFrmFolder::cancelLeavesTheValues_data()
{
  QTest::addColumn<int>("Way");
  QTest::newRow("Cancel button") << 0;
  QTest::newRow("Esc") << 1;
  QTest::newRow("close box") << 2;
  QTest::newRow("Enter on the focused Cancel button") << 3;
}

// Both the folder and the tick box are changed before the dialog is closed, so the old values
// afterwards show that the edits were dropped and not merely absent.
void TestFrmFolder::cancelLeavesTheValues()
{
  QFETCH(int, Way);
  FPick = FShared->Folders.Root("new").toStdString();
  bool Closed = false;
  WhenFolderDialogShows([&](TFrmFolder* Form) {
    Click(Form, "SpdBtnBrowse");
    Check(Form)->click();
    if (Way == 0)
      Click(Form, "BitBtnCancel");
    else if (Way == 1)
      QTest::keyClick(Form, Qt::Key_Escape);
    else if (Way == 2)
      Form->close();
    else
      EnterOnButton(Form->findChild<QPushButton*>(QStringLiteral("BitBtnCancel")));
    // Taken inside the action, before the helper would cancel a dialog left open; it shows that
    // the chosen way closed the dialog by itself.
    Closed = !Form->isVisible();
  });
  std::string Folder = "/pics/old";
  bool SubFolders = false;
  QVERIFY(!EditFolder(Folder, SubFolders));
  QVERIFY(Closed);
  QCOMPARE(Folder, std::string("/pics/old"));
  QVERIFY(!SubFolders);
  QVERIFY(FBoxes.empty());
}

// Follows both values through a full run: the old folder is shown and offered to the picker, the
// pick and the flipped box replace them, and OK writes both back to the caller's variables.
void TestFrmFolder::okCopiesTheChoiceBack()
{
  const QString Old = FShared->Folders.Root("old"), New = FShared->Folders.Root("new");
  // Old has to exist on disk, because the picker is asked to preselect a folder only if it is
  // there.
  QDir().mkpath(Old);
  FPick = New.toStdString();
  QString Shown;
  WhenFolderDialogShows([&](TFrmFolder* Form) {
    Shown = Edit(Form)->text();
    Click(Form, "SpdBtnBrowse");
    Check(Form)->click();
    Click(Form, "BitBtnOK");
  });
  std::string Folder = Old.toStdString();
  bool SubFolders = false;
  QVERIFY(EditFolder(Folder, SubFolders));
  QCOMPARE(Shown, Old);
  // Comparing the whole vector also proves that the picker was asked exactly once.
  QCOMPARE(FPreselected, std::vector<std::string>{Old.toStdString()});
  QCOMPARE(Folder, New.toStdString());
  QVERIFY(SubFolders);
  QVERIFY(FBoxes.empty());
}

void TestFrmFolder::browsePreselectsOnlyAnExistingFolder_data()
{
  QTest::addColumn<QString>("Relative"); // under the test root; empty for no folder at all
  QTest::addColumn<bool>("Exists");
  QTest::newRow("existing folder") << "pics" << true;
  QTest::newRow("deleted folder") << "gone" << false;
  QTest::newRow("a file, not a folder") << "file.jpg" << false;
  QTest::newRow("no folder yet") << "" << false;
}

// For "file.jpg" the path exists but is a file, so the picker is asked with an empty string while
// the field and the caller's variable keep the full path.
void TestFrmFolder::browsePreselectsOnlyAnExistingFolder()
{
  QFETCH(QString, Relative);
  QFETCH(bool, Exists);
  QDir().mkpath(FShared->Folders.Root("pics"));
  WriteBytes(FShared->Folders.Root("file.jpg"), "x");
  // The empty row has to stay an empty path; joining it to the root would name the root folder,
  // which exists.
  const std::string Path = Relative.isEmpty() ? "" : Std(FShared->Folders.Root(Relative));
  QString ShownAfterCancel;
  WhenFolderDialogShows([&](TFrmFolder* Form) {
    Click(Form, "SpdBtnBrowse"); // the picker is cancelled (no pick set)
    ShownAfterCancel = Edit(Form)->text();
    Click(Form, "BitBtnCancel");
  });
  std::string Folder = Path;
  bool SubFolders = false;
  QVERIFY(!EditFolder(Folder, SubFolders));
  // One entry is expected in either case: an empty string in it means the picker was opened
  // without a folder to preselect.
  QCOMPARE(FPreselected, std::vector<std::string>{Exists ? Path : ""});
  QCOMPARE(ShownAfterCancel.toStdString(), Path); // the edit keeps the old path
  QCOMPARE(Folder, Path);
}

// A folder can be typed or pasted (spaces and a trailing separator dropped); the picker of a
// dialog with no folder yet starts where the last pick was made.
void TestFrmFolder::typedFolderAndTheLastOneBrowsed()
{
  const QString Pics = FShared->Folders.Root("pics");
  QDir().mkpath(Pics);
  WhenFolderDialogShows([&](TFrmFolder* Form) {
    QVERIFY(!Edit(Form)->isReadOnly());
    // Two blanks in front, a separator and a blank behind: OK has to bring back the bare path.
    Edit(Form)->setText("  " + Pics + "/ ");
    Click(Form, "BitBtnOK");
  });
  std::string Folder;
  bool SubFolders = false;
  QVERIFY(EditFolder(Folder, SubFolders));
  QCOMPARE(Folder, Pics.toStdString());

  // The second run makes a pick and confirms it. The third run below depends on it, so the order
  // of the runs matters.
  FPick = Pics.toStdString();
  WhenFolderDialogShows([&](TFrmFolder* Form) {
    Click(Form, "SpdBtnBrowse");
    Click(Form, "BitBtnOK");
  });
  Folder.clear();
  QVERIFY(EditFolder(Folder, SubFolders));
  // From here the picker cancels, and the record holds just the request of the third run.
  FPick.clear();
  FPreselected.clear();
  WhenFolderDialogShows([&](TFrmFolder* Form) {
    Click(Form, "SpdBtnBrowse");
    Click(Form, "BitBtnCancel");
  });
  Folder.clear();
  QVERIFY(!EditFolder(Folder, SubFolders));
  // The third dialog had no folder of its own, so this path can only come from the pick made in
  // the second run.
  QCOMPARE(FPreselected, std::vector<std::string>{Pics.toStdString()});
}

void TestFrmFolder::ownerClosedWhileTheDialogRuns()
{
  // The dialog belongs to the window that was active; when that window goes while the dialog is
  // up (the program closing its forms at exit), the run ends as a Cancel.
  auto Owner = std::make_unique<QWidget>();
  // The owner must be shown and active before EditFolder is called, since the dialog attaches
  // itself to the active window.
  Owner->show();
  Owner->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Owner.get()));
  QWidget* OwnerSeen = nullptr;
  WhenFolderDialogShows([&](TFrmFolder* Form) {
    OwnerSeen = Form->OwnerWnd();
    // This takes the owner away in the middle of the dialog's modal loop. Form must not be used
    // after this line.
    Owner.reset();
  });
  std::string Folder = "/pics/old";
  bool SubFolders = true;
  QVERIFY(!EditFolder(Folder, SubFolders));
  // The widget behind this pointer is gone by now; the pointer may be compared with null but not
  // followed.
  QVERIFY(OwnerSeen != nullptr);
  QVERIFY(!Owner);
  QCOMPARE(Folder, std::string("/pics/old"));
  QVERIFY(SubFolders);
}

void TestFrmFolder::textsAreNotCut_data()
{
  QTest::addColumn<QString>("Language");
  QTest::addColumn<int>("PointSize");
  QTest::newRow("English") << "English" << 9;
  QTest::newRow("French") << "French" << 9;
  QTest::newRow("German, 16 points") << "German" << 16;
}

// Builds the dialog directly, without EditFolder, so no modal loop runs and the sizes can be
// measured in the test body.
void TestFrmFolder::textsAreNotCut()
{
  QFETCH(QString, Language);
  QFETCH(int, PointSize);
  QByteArray Text =
      ReadBytes(qEnvironmentVariable("WENDELO_SOURCE_DIR") + "/languages/" + Language + ".lan");
  // The leading line break ties the match to the start of a line, so a longer key that ends in
  // Size is left alone. The 9 point rows replace the text with itself.
  Text.replace("\nSize=9", "\nSize=" + QByteArray::number(PointSize));
  const QString Path = FShared->Folders.Root("Sized.lan");
  WriteBytes(Path, Text);
  // Loaded over the English that init set, and before the form is made, so the form is built with
  // these texts and this font.
  MultiLan->LoadLanguage(Path.toStdString());
  TFrmFolder Form;
  Form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Form));
  // Shows that the replaced size reached the form. Without it the large font row could pass while
  // measuring 9 point text.
  QCOMPARE(Form.font().pointSize(), PointSize);
  for (QWidget* W : Form.findChildren<QWidget*>()) {
    const QString Name = W->objectName();
    // A label that wraps is cut at the bottom, so its height is compared with what its width
    // needs. Plain labels and buttons are cut at the side and are compared by width.
    if (auto* Label = qobject_cast<QLabel*>(W); Label && Label->wordWrap())
      QVERIFY2(Label->height() >= Label->heightForWidth(Label->width()), qPrintable(Name));
    else if (qobject_cast<QAbstractButton*>(W) || qobject_cast<QLabel*>(W))
      QVERIFY2(W->width() >= W->sizeHint().width(), qPrintable(Name));
  }
  // The information picture sits in the blanks before the note's first word.
  auto* Note = Form.findChild<QLabel*>(QStringLiteral("Lbl1"));
  auto* Icon = Form.findChild<QLabel*>(QStringLiteral("Image1"));
  QVERIFY(Note && Icon && Icon->isVisible());
  QVERIFY(Icon->geometry().right() <
          QFontMetrics(Note->font()).horizontalAdvance(Note->text().left(6)));
}

QTEST_MAIN(TestFrmFolder)
#include "TestFrmFolder.moc"
