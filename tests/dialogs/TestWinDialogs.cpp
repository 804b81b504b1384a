// The file and folder pickers: how a result buffer becomes full paths, how the language files'
// filters become Qt's, and the real Qt dialog driven through FileDialog.

#include "common/Files.h"
#include "common/SharedObjects.h"
#include "core/Common.h"
#include "dialogs/WinDialogs.h"
#include "engine/PictureFormats.h"
#include "lang/Class_MultiLan.h"
#include "lang/StringRes.h"
#include "platform/PathSyntax.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <functional>

// Tests the picker helpers on two levels: the string functions run on tables of rows, while
// FileDialog and OpenFileDialog run for real against Qt's dialog widget. Those dialog calls block
// until the dialog closes, so a test first arms WhenFileDialogShows and then makes the call; the
// armed action runs inside the dialog's own event loop, reads or drives the widget, and hands what
// it saw back through captured locals. Armed after the call, it would come too late. The metatype
// declarations let the tables carry these types to QFETCH.
Q_DECLARE_METATYPE(TFileNames)
Q_DECLARE_METATYPE(std::string)

namespace {
// Text with "|" for each NUL, so that the table reads like the buffer.
std::string Z(std::string Text)
{
  // A std::string built from a plain literal stops at its first NUL, so the NULs are put in
  // afterwards: "/pics|a.jpg||" becomes 13 characters, three of them NUL.
  std::replace(Text.begin(), Text.end(), '|', '\0');
  return Text;
}

// Runs Action on the file dialog once it is up; rejects whatever modal window is there after
// Action, so that a failed step cannot leave the test waiting on the dialog.
void WhenFileDialogShows(std::function<void(QFileDialog*)> Action)
{
  // The zero timer fires once an event loop runs, which is normally the one inside the modal
  // dialog. Action is copied into the lambda because this function has returned by then; locals
  // that Action captures by reference must outlive the dialog call.
  QTimer::singleShot(0, [Action] {
    if (auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      Action(Dialog);
      // An Action that accepted the dialog has already hidden it, and rejecting it then would
      // spoil the result. Actions that merely look, and an accept that Qt refused, leave it
      // visible and are closed here.
      if (Dialog->isVisible())
        Dialog->reject();
    } else {
      // No modal window yet, or one that is not a file dialog: try again on the next pass of the
      // event loop.
      WhenFileDialogShows(Action);
    }
  });
}
} // namespace

class TestWinDialogs : public QObject {
  Q_OBJECT

private slots:
  void fileNamesFromBuffer_data();
  void fileNamesFromBuffer();
  void qtNameFilters_data();
  void qtNameFilters();
  void languageFilterBecomesQtFilters();
  void filterIndexSelectsTheInitialFilter_data();
  void filterIndexSelectsTheInitialFilter();
  void openAndSaveDialogRules();
  void multiSelectGivesFullPaths();
  void cancelGivesNoNames();
};

void TestWinDialogs::fileNamesFromBuffer_data()
{
  QTest::addColumn<std::string>("Buffer");
  QTest::addColumn<bool>("MultiSelect");
  QTest::addColumn<TFileNames>("Expected");
  // Expected values use S where the function must insert a separator itself, and a literal one
  // where the folder already brings it.
  const std::string S(1, PathSeparator);

  QTest::newRow("single") << Z("/pics/a.jpg||") << false << TFileNames{"/pics/a.jpg"};
  QTest::newRow("single takes the first piece only")
      << Z("/pics/a.jpg|b.jpg||") << false << TFileNames{"/pics/a.jpg"};
  // A first piece with nothing after it is a file, not a folder, even when several may be chosen.
  QTest::newRow("multi, one file is its full path")
      << Z("/pics/a.jpg||") << true << TFileNames{"/pics/a.jpg"};
  QTest::newRow("multi, three files")
      << Z("/pics|a.jpg|b.png|c.gif||") << true
      << TFileNames{"/pics" + S + "a.jpg", "/pics" + S + "b.png", "/pics" + S + "c.gif"};
  QTest::newRow("multi, root folder once")
      << Z("/|a.jpg|b.jpg|c.jpg||") << true << TFileNames{"/a.jpg", "/b.jpg", "/c.jpg"};
  QTest::newRow("multi, Windows root once")
      << Z("C:\\|a.jpg|b.jpg|c.jpg||") << true << TFileNames{"C:\\a.jpg", "C:\\b.jpg", "C:\\c.jpg"};
  QTest::newRow("multi, folder already ending in a separator")
      << Z("D:\\My Pictures\\|a.jpg|b.jpg||") << true
      << TFileNames{"D:\\My Pictures\\a.jpg", "D:\\My Pictures\\b.jpg"};
  QTest::newRow("multi, absolute pieces stay as they are")
      << Z("/pics|a.jpg|/other/b.jpg|C:\\x\\c.jpg|\\\\server\\d.jpg|E:/e.jpg||") << true
      << TFileNames{"/pics" + S + "a.jpg", "/other/b.jpg", "C:\\x\\c.jpg", "\\\\server\\d.jpg",
                    "E:/e.jpg"};
  // "C:a.jpg" has no separator after the colon, and "C:\" has nothing after its root, so neither
  // counts as an absolute file path.
  QTest::newRow("multi, drive-relative and short pieces are joined")
      << Z("/pics|C:a.jpg|C:\\||") << true
      << TFileNames{"/pics" + S + "C:a.jpg", "/pics" + S + "C:\\"};
  QTest::newRow("multi, names end at the first empty piece")
      << Z("/pics|a.jpg||b.jpg||") << true << TFileNames{"/pics" + S + "a.jpg"};
  QTest::newRow("multi, buffer without its closing NULs")
      << Z("/pics|a.jpg") << true << TFileNames{"/pics" + S + "a.jpg"};
  QTest::newRow("empty buffer") << std::string() << true << TFileNames{};
  // An empty first piece means no names at all, not a list holding one empty name.
  QTest::newRow("buffer of NULs") << Z("||") << false << TFileNames{};
}

void TestWinDialogs::fileNamesFromBuffer()
{
  QFETCH(std::string, Buffer);
  QFETCH(bool, MultiSelect);
  QFETCH(TFileNames, Expected);
  QCOMPARE(FileNamesFromBuffer(Buffer, MultiSelect), Expected);
}

void TestWinDialogs::qtNameFilters_data()
{
  QTest::addColumn<std::string>("Filter");
  QTest::addColumn<QStringList>("Expected");
  QTest::newRow("pairs, patterns joined by blanks")
      << Z("Pictures|*.jpg;*.jpeg;*.png|Bitmaps|*.bmp||")
      << QStringList{"Pictures (*.jpg *.jpeg *.png)", "Bitmaps (*.bmp)"};
  // Both spellings become a bare "*", since Qt would match "*.*" just against names that contain a
  // dot.
  QTest::newRow("every file") << Z("All files|*.*|Any|*||")
                              << QStringList{"All files (*)", "Any (*)"};
  QTest::newRow("blanks and empty patterns dropped")
      << Z("JPEG| *.jpg ; ;*.jpeg;||") << QStringList{"JPEG (*.jpg *.jpeg)"};
  QTest::newRow("ends at an empty description") << Z("A|*.a||B|*.b||") << QStringList{"A (*.a)"};
  QTest::newRow("description without patterns at the end")
      << Z("A|*.a|B||") << QStringList{"A (*.a)"};
  // ";" splits into empty patterns, so A is skipped, but reading goes on to B; an empty
  // description, as in the row before last, ends the list instead.
  QTest::newRow("pair without any pattern left out") << Z("A|;|B|*.b||") << QStringList{"B (*.b)"};
  QTest::newRow("no closing NULs") << Z("A|*.a") << QStringList{"A (*.a)"};
  QTest::newRow("empty") << std::string() << QStringList{};
}

void TestWinDialogs::qtNameFilters()
{
  QFETCH(std::string, Filter);
  QFETCH(QStringList, Expected);
  QStringList Got;
  for (const std::string& F : QtNameFilters(Filter))
    Got << QString::fromStdString(F);
  QCOMPARE(Got, Expected);
}

void TestWinDialogs::languageFilterBecomesQtFilters()
{
  // The shipped filter, with its "$0$" macros expanded to NULs as the program loads it.
  TSharedObjects Shared;
  // The macro is registered before the load that expands it. Its value is built by length because
  // the literal "\0" would give an empty string.
  MultiLan->AddMacro("$0$", std::string(1, '\0'));
  MultiLan->LoadLanguage(Std(qEnvironmentVariable("WENDELO_SOURCE_DIR")) +
                         "/languages/English.lan");
  const std::vector<std::string> Filters = QtNameFilters(S_BG_FILTER());
  QCOMPARE(Filters.size(), size_t(11));
  QCOMPARE(Filters.back(), std::string("All files (*)"));
  // "All pictures" names exactly the kinds the program reads, so none is hidden in the picker.
  const QString All = QString::fromStdString(Filters.front());
  QVERIFY2(All.startsWith("All pictures ("), qPrintable(All));
  // Takes what stands between the brackets: "X (*.a *.b)" gives "*.a" and "*.b". Both lists are
  // sorted below, so order does not matter but a missing or doubled pattern does.
  QStringList Shown = All.mid(All.indexOf('(') + 1).chopped(1).split(' ');
  QStringList Read = QString::fromStdString(PicturePatterns()).split(' ');
  Shown.sort();
  Read.sort();
  QCOMPARE(Shown, Read);
}

void TestWinDialogs::filterIndexSelectsTheInitialFilter_data()
{
  QTest::addColumn<int>("FilterIndex");
  QTest::addColumn<QString>("Selected");
  QTest::newRow("first") << 1 << "A (*.a)";
  QTest::newRow("third") << 3 << "C (*.c)";
  // The index counts from 1, so 0 and, with three filters, 4 are both out of range and fall back
  // to the first.
  QTest::newRow("0 is the first") << 0 << "A (*.a)";
  QTest::newRow("past the end is the first") << 4 << "A (*.a)";
}

void TestWinDialogs::filterIndexSelectsTheInitialFilter()
{
  QFETCH(int, FilterIndex);
  QFETCH(QString, Selected);
  QString Seen;
  // The action just looks, so the helper rejects the dialog and FileDialog must return false.
  WhenFileDialogShows([&](QFileDialog* Dialog) { Seen = Dialog->selectedNameFilter(); });
  TFileNames Names;
  QVERIFY(!FileDialog(true, nullptr, Z("A|*.a|B|*.b|C|*.c||"), "", QDir::tempPath().toStdString(),
                      "Pick", "", FilterIndex, false, Names));
  QCOMPARE(Seen, Selected);
}

void TestWinDialogs::openAndSaveDialogRules()
{
  // A copy of the dialog's settings, taken while it is up and compared after the call. Files
  // starts as AnyFile, which no open check expects, so a Record that never ran is noticed.
  struct TSeen {
    QFileDialog::AcceptMode Mode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode Files = QFileDialog::AnyFile;
    bool AsksBeforeOverwrite = false;
    QString Suffix, Title;
  } Seen;
  auto Record = [&](QFileDialog* Dialog) {
    Seen = {Dialog->acceptMode(), Dialog->fileMode(),
            !Dialog->testOption(QFileDialog::DontConfirmOverwrite), Dialog->defaultSuffix(),
            Dialog->windowTitle()};
  };
  TFileNames Names;
  WhenFileDialogShows(Record);
  OpenFileDialog(nullptr, Z("A|*.a||"), "", "", "Open it", "", 1, false, Names);
  QCOMPARE(Seen.Mode, QFileDialog::AcceptOpen);
  QCOMPARE(Seen.Files, QFileDialog::ExistingFile); // existing files in existing folders only
  QCOMPARE(Seen.Title, QStringLiteral("Open it"));

  // The helper serves one dialog, so it is armed anew before each call.
  WhenFileDialogShows(Record);
  OpenFileDialog(nullptr, Z("A|*.a||"), "", "", "", "", 1, true, Names);
  QCOMPARE(Seen.Files, QFileDialog::ExistingFiles);

  WhenFileDialogShows(Record);
  FileDialog(false, nullptr, Z("A|*.a||"), "", "", "Save it", ".bmp", 1, false, Names);
  QCOMPARE(Seen.Mode, QFileDialog::AcceptSave);
  QVERIFY(Seen.AsksBeforeOverwrite);
  // The suffix was passed as ".bmp"; the dialog holds it without the dot.
  QCOMPARE(Seen.Suffix, QStringLiteral("bmp"));
}

void TestWinDialogs::multiSelectGivesFullPaths()
{
  QTemporaryDir Dir;
  for (const char* Name : {"a.jpg", "b.jpg", "c.png"})
    WriteBytes(Dir.filePath(Name), "x");
  WhenFileDialogShows([](QFileDialog* Dialog) {
    auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A failed check leaves just this lambda; the helper then rejects the dialog and the QVERIFY
    // around OpenFileDialog fails too.
    QVERIFY(Edit);
    // Several names are typed into Qt's dialog in quotes, separated by blanks. b.jpg exists but is
    // not named, so it must not turn up in the result.
    Edit->setText(QStringLiteral("\"a.jpg\" \"c.png\""));
    // QFileDialog declares accept as protected, so it is invoked by name through the meta-object.
    QMetaObject::invokeMethod(Dialog, "accept");
  });
  TFileNames Names;
  QVERIFY(OpenFileDialog(nullptr, Z("Pictures|*.jpg;*.png||"), "", Std(Dir.path()), "", "", 1, true,
                         Names));
  const std::string Folder = Std(QDir::toNativeSeparators(Dir.path())) + PathSeparator;
  // The extra brackets keep the comma in the braces from splitting the macro's arguments.
  QCOMPARE(Names, (TFileNames{Folder + "a.jpg", Folder + "c.png"}));

  // One name in multi-select mode must also give its full path, and it must replace the two names
  // still in Names.
  WhenFileDialogShows([](QFileDialog* Dialog) {
    Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("b.jpg");
    QMetaObject::invokeMethod(Dialog, "accept");
  });
  QVERIFY(OpenFileDialog(nullptr, Z("Pictures|*.jpg;*.png||"), "", Std(Dir.path()), "", "", 1, true,
                         Names));
  QCOMPARE(Names, TFileNames{Folder + "b.jpg"});
}

void TestWinDialogs::cancelGivesNoNames()
{
  // Filled beforehand, so that the last check proves a cancel empties the list rather than leaving
  // it alone.
  TFileNames Names{"left over"};
  WhenFileDialogShows([](QFileDialog* Dialog) { Dialog->reject(); });
  QVERIFY(!OpenFileDialog(nullptr, Z("A|*.a||"), "", "", "", "", 1, false, Names));
  QVERIFY(Names.empty());
}

QTEST_MAIN(TestWinDialogs)
#include "TestWinDialogs.moc"
