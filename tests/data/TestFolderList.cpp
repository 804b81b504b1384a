// folderlist.cfg on disk: reading damaged and odd files, writing byte-exact files, and the
// folder list's look-ups.

#include "common/Files.h"
#include "data/Class_FolderList.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// One record as "folder|sub|use".
QByteArrayList Records(const TFolderList& List)
{
  // The fields are joined with "|", so a path containing that character would be ambiguous in a
  // comparison.
  QByteArrayList Result;
  for (int I = 0; I < List.Count(); ++I) {
    const TFolderItem& Item = List.Items(I);
    Result << Bytes(Item.Folder) + "|" + (Item.SubFolders ? "1" : "0") + "|" +
                  (Item.InUse ? "1" : "0");
  }
  return Result;
}

// Use is on by default here, whereas a record read from a file without a use tag has it off. The
// item is made on the heap because Add is handed a unique_ptr.
std::unique_ptr<TFolderItem> Folder(const std::string& Path, bool Sub = false, bool Use = true)
{
  return std::make_unique<TFolderItem>(TFolderItem{Path, Sub, Use});
}
} // namespace

// The class is declared in a .cpp file, so its moc output has to be included at the end of that
// file.
class TestFolderList : public QObject {
  Q_OBJECT

private slots:
  // QtTest calls this before every data row as well as every plain test. Replacing FDir destroys
  // the previous QTemporaryDir, which removes its folder.
  void init()
  {
    FDir = std::make_unique<QTemporaryDir>(); // each test starts with an empty folder
    QVERIFY(FDir->isValid());
  }
  void readFile_data();
  void readFile();
  void missingFileAndEmptyName();
  void saveIsByteExact();
  void failedSaveChangesNothing();
  void namesTheFormatCannotHold_data();
  void namesTheFormatCannotHold();
  void displayName_data();
  void displayName();
  void indexOfFolder_data();
  void indexOfFolder();
  void assignCopies();
  void mergeEdits_data();
  void mergeEdits();

private:
  // Only builds the path and creates nothing. Names must be Latin-1, which the plain ASCII names
  // used here are.
  QString Path(const char* Name) const { return FDir->filePath(QString::fromLatin1(Name)); }
  std::unique_ptr<QTemporaryDir> FDir;
};

void TestFolderList::readFile_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QByteArrayList>("records");

  QTest::newRow("empty file") << QByteArray("") << QByteArrayList{};
  QTest::newRow("as written")
      << QByteArray("<fd>/p/a</fd><sub>1</sub><use>0</use>\r\n<fd>/p/b/</fd><sub>0</sub>"
                    "<use>1</use>\r\n")
      << QByteArrayList{"/p/a|1|0", "/p/b/|0|1"};
  // A flag whose tag is missing reads as off.
  QTest::newRow("only fd") << QByteArray("<fd>/p/a</fd>\r\n") << QByteArrayList{"/p/a|0|0"};
  QTest::newRow("other order") << QByteArray("<use>1</use><sub>1</sub><fd>/p/a</fd>")
                               << QByteArrayList{"/p/a|1|1"};
  // Tags are matched by exact case. FD and SUB are not recognised, so the folder is empty and sub
  // is off, yet the line still gives a record because every line does.
  QTest::newRow("upper-case tags")
      << QByteArray("<FD>/p/a</FD><SUB>1</SUB><use>1</use>") << QByteArrayList{"|0|1"};
  // The empty line counts as a record with an empty folder, but the break after the last line does
  // not start another one.
  QTest::newRow("empty line in the middle") << QByteArray("<fd>/a</fd>\r\n\r\n<fd>/b</fd>\r\n")
                                            << QByteArrayList{"/a|0|0", "|0|0", "/b|0|0"};
  QTest::newRow("no final break, lone LF and CR")
      << QByteArray("<fd>/a</fd>\n<fd>/b</fd>\r<fd>/c</fd>")
      << QByteArrayList{"/a|0|0", "/b|0|0", "/c|0|0"};
  // Only the exact text "1" switches a flag on; "true" and a 1 with a space before it both read as
  // off.
  QTest::newRow("words for Booleans")
      << QByteArray("<fd>/a</fd><sub>true</sub><use> 1</use>") << QByteArrayList{"/a|0|0"};
  QTest::newRow("UTF-8 and spaces kept")
      << QByteArray("<fd> /home/\xc3\xa9t\xc3\xa9 pics </fd><use>1</use>")
      << QByteArrayList{" /home/\xc3\xa9t\xc3\xa9 pics |0|1"};
  // On the first line the closing tag stands before the opening one and none follows, so the
  // folder is empty. The damage stays within that line, and the next one reads normally.
  QTest::newRow("binary junk") << QByteArray(
                                      "\x01\x02<<>></fd><fd>\xff\xfe\r\n<fd>/ok</fd><use>1</use>")
                               << QByteArrayList{"|0|0", "/ok|0|1"};
  // The length is given because a QByteArray made from a plain literal would stop at the NUL: 13
  // bytes for the first line, 1 for the NUL and 13 for the second line make 27.
  QTest::newRow("NUL ends the text")
      << QByteArray("<fd>/a</fd>\r\n\0<fd>/b</fd>\r\n", 27) << QByteArrayList{"/a|0|0"};
}

void TestFolderList::readFile()
{
  QFETCH(QByteArray, content);
  QFETCH(QByteArrayList, records);
  // The file must be written first, since the list reads it in its constructor.
  WriteBytes(Path("folderlist.cfg"), content);
  TFolderList List(Std(Path("folderlist.cfg")));
  QCOMPARE(Records(List), records);
}

void TestFolderList::missingFileAndEmptyName()
{
  TFolderList Missing(Std(Path("none.cfg")));
  QCOMPARE(Missing.Count(), 0);
  TFolderList Unbound;
  QCOMPARE(Unbound.Count(), 0);
  Unbound.Add(Folder("/a"));
  Unbound.Save(); // bound to no file: writes nothing anywhere
  QCOMPARE(Unbound.Count(), 1);
  // A folder in place of the file reads as an empty list.
  QVERIFY(QDir(FDir->path()).mkdir("dir.cfg"));
  TFolderList FromFolder(Std(Path("dir.cfg")));
  QCOMPARE(FromFolder.Count(), 0);
  // A FIFO in place of the file is not opened (that would wait for a writer forever).
  QCOMPARE(QProcess::execute("mkfifo", {Path("fifo.cfg")}), 0);
  TFolderList FromFifo(Std(Path("fifo.cfg")));
  QCOMPARE(FromFifo.Count(), 0);
}

void TestFolderList::saveIsByteExact()
{
  const QString File = Path("folderlist.cfg");
  {
    // Each list lives in its own scope, so the next one knows only what the file holds.
    TFolderList List(Std(File));
    List.Add(Folder("/home/u/Pictures", true, true));
    List.Add(Folder("/mnt/\xc3\xa9t\xc3\xa9/", false, false));
    // A record with an empty folder is still written, here with the helper's defaults: sub 0 and
    // use 1.
    List.Add(Folder(""));
    List.Save();
  }
  // Every record ends in CR LF, the last one too, and the UTF-8 bytes of the path go out
  // unchanged.
  const QByteArray Expected = "<fd>/home/u/Pictures</fd><sub>1</sub><use>1</use>\r\n"
                              "<fd>/mnt/\xc3\xa9t\xc3\xa9/</fd><sub>0</sub><use>0</use>\r\n"
                              "<fd></fd><sub>0</sub><use>1</use>\r\n";
  QCOMPARE(ReadBytes(File), Expected);
  // Read back and written again: the same bytes.
  {
    TFolderList Again(Std(File));
    QCOMPARE(Again.Count(), 3);
    Again.Save();
  }
  QCOMPARE(ReadBytes(File), Expected);
  // An emptied list is a file of length 0.
  {
    TFolderList Emptied(Std(File));
    Emptied.ClearRecords();
    Emptied.Save();
  }
  QCOMPARE(ReadBytes(File), QByteArray(""));
}

void TestFolderList::failedSaveChangesNothing()
{
  // The folder does not exist: nothing is created, nothing thrown, the records stay.
  TFolderList NoFolder(Std(Path("missing/folderlist.cfg")));
  NoFolder.Add(Folder("/a"));
  NoFolder.Save();
  QVERIFY(!QFile::exists(Path("missing")));
  QCOMPARE(NoFolder.Count(), 1);
  // The name is taken by a folder: it stays a folder with its content.
  QVERIFY(QDir(FDir->path()).mkpath("taken.cfg"));
  // The file inside shows whether a save has emptied or replaced the folder standing in its way.
  WriteBytes(Path("taken.cfg/keep"), "x");
  TFolderList Taken(Std(Path("taken.cfg")));
  Taken.Add(Folder("/b"));
  Taken.Save();
  QVERIFY(QFileInfo(Path("taken.cfg")).isDir());
  QCOMPARE(ReadBytes(Path("taken.cfg/keep")), QByteArray("x"));
  // The folder read as an empty list, so the one record is the "/b" added here, kept after the
  // failed save.
  QCOMPARE(Taken.Count(), 1);
}

// A record that would not read back as it is (split, cut short, flags switched on) is left out
// of the file; the others are written, and the list keeps it while the program runs.
void TestFolderList::namesTheFormatCannotHold_data()
{
  QTest::addColumn<QByteArray>("folder");
  QTest::addColumn<bool>("sub");
  QTest::addColumn<bool>("stored");

  QTest::newRow("angle brackets") << QByteArray("/p/<a> b>") << false << true;
  // The name begins after the first opening tag on the line, so a second one inside it is read as
  // plain text.
  QTest::newRow("own opening tag") << QByteArray("/p/<fd>x") << false << true;
  // The folder is written before the flags, so the tag inside the name is found first. It says 1
  // and the real flag is 1 too, so the record reads back the same.
  QTest::newRow("flag tags that agree") << QByteArray("/p/<sub>1</sub>") << true << true;
  // A line break inside the name would split the record into two lines on reading.
  QTest::newRow("line feed") << QByteArray("/p/a\nb") << false << false;
  QTest::newRow("carriage return") << QByteArray("/p/a\rb") << false << false;
  QTest::newRow("CR LF at the end") << QByteArray("/p/a\r\n") << false << false;
  // The name would end at its own closing tag and read back as "/p/a".
  QTest::newRow("own closing tag") << QByteArray("/p/a</fd>b") << false << false;
  // Here the name says 1 while the flag is 0, so the record would come back with sub-folders
  // switched on.
  QTest::newRow("sub-folder flag") << QByteArray("/p/<sub>1</sub>") << false << false;
  // The record is added as in use, but the tag in its name would read back as 0.
  QTest::newRow("in-use flag") << QByteArray("/p/<use>0</use>") << false << false;
  // The reader stops at a NUL, so writing this name would also lose every record after it. The
  // length 6 keeps the NUL inside the test value.
  QTest::newRow("NUL") << QByteArray("/p/a\0b", 6) << false << false;
}

void TestFolderList::namesTheFormatCannotHold()
{
  QFETCH(QByteArray, folder);
  QFETCH(bool, sub);
  QFETCH(bool, stored);
  const QString File = Path("folderlist.cfg");
  TFolderList List(Std(File));
  // The neighbours have different flags, so a skipped record that disturbed either of them would
  // show.
  List.Add(Folder("/before", true, false));
  List.Add(Folder(folder.toStdString(), sub, true));
  List.Add(Folder("/after"));
  // Leaving out a record the format cannot hold does not count as a failed save.
  QVERIFY(List.Save());
  const QByteArray Odd = folder + "|" + (sub ? "1" : "0") + "|1";
  QCOMPARE(Records(List), (QByteArrayList{"/before|1|0", Odd, "/after|0|1"}));
  // A fresh list shows what reached the disk, apart from what List still holds in memory.
  const TFolderList Back(Std(File));
  if (stored)
    QCOMPARE(Records(Back), (QByteArrayList{"/before|1|0", Odd, "/after|0|1"}));
  else
    QCOMPARE(Records(Back), (QByteArrayList{"/before|1|0", "/after|0|1"}));
}

void TestFolderList::displayName_data()
{
  QTest::addColumn<QByteArray>("folder");
  QTest::addColumn<QByteArray>("shown");

  QTest::newRow("trailing slash") << QByteArray("/home/u/Photos/Summer/") << QByteArray("Summer");
  QTest::newRow("no trailing slash") << QByteArray("/mnt/Wallpapers") << QByteArray("Wallpapers");
  QTest::newRow("root") << QByteArray("/") << QByteArray("/");
  QTest::newRow("double slash root") << QByteArray("//") << QByteArray("/");
  // "/a//" loses one slash and becomes "/a/", which is shown whole instead of an empty last part.
  QTest::newRow("only one slash dropped") << QByteArray("/a//") << QByteArray("/a/");
  QTest::newRow("relative") << QByteArray("Pictures") << QByteArray("Pictures");
  QTest::newRow("empty") << QByteArray() << QByteArray();
  // The space before the slash belongs to the name and is not trimmed.
  QTest::newRow("spaces and UTF-8")
      << QByteArray("/p/Ma f\xc3\xaate /") << QByteArray("Ma f\xc3\xaate ");
  QTest::newRow("colon is a plain character") << QByteArray("/srv/a:b") << QByteArray("a:b");
}

void TestFolderList::displayName()
{
  QFETCH(QByteArray, folder);
  QFETCH(QByteArray, shown);
  // The list is bound to no file, so this test needs nothing on disk.
  TFolderList List;
  List.Add(Folder(folder.toStdString()));
  QCOMPARE(Bytes(List.DisplayName(0)), shown);
}

void TestFolderList::indexOfFolder_data()
{
  QTest::addColumn<QByteArray>("path");
  QTest::addColumn<int>("index");

  QTest::newRow("exact") << QByteArray("/Pics") << 0;
  QTest::newRow("other case") << QByteArray("/pICS") << 0;
  QTest::newRow("trailing slash differs") << QByteArray("/Pics/") << 1;
  // "/TWICE" matches the entries at 2 and 3, and the lower index is returned. Unlike the string
  // list, this one keeps entries that differ only in case.
  QTest::newRow("first of two equal") << QByteArray("/TWICE") << 2;
  // Only A-Z is folded: the second byte is 0xa4 here but 0x84 in the entry, so nothing matches.
  QTest::newRow("case of non-ASCII matters") << QByteArray("/\xc3\xa4rger") << -1;
  QTest::newRow("non-ASCII exact") << QByteArray("/\xc3\x84rger") << 4;
  QTest::newRow("prefix only") << QByteArray("/Pic") << -1;
  QTest::newRow("empty") << QByteArray() << -1;
}

void TestFolderList::indexOfFolder()
{
  QFETCH(QByteArray, path);
  QFETCH(int, index);
  TFolderList List;
  // The order of these paths fixes the indexes expected in the rows; a new path anywhere but at
  // the end shifts them.
  for (const char* F : {"/Pics", "/pics/", "/twice", "/Twice", "/\xc3\x84rger"})
    List.Add(Folder(F));
  QCOMPARE(List.IndexOfFolder(path.toStdString()), index);
}

void TestFolderList::assignCopies()
{
  TFolderList Source;
  Source.Add(Folder("/a", true, false));
  Source.Add(Folder("/b", false, true));
  TFolderList Copy;
  // This record must be gone after Assign, which replaces the content and does not append to it.
  Copy.Add(Folder("/old"));
  Copy.Assign(Source);
  QCOMPARE(Records(Copy), (QByteArrayList{"/a|1|0", "/b|0|1"}));
  Copy.Items(0).InUse = true; // the copy is independent
  QCOMPARE(Source.Items(0).InUse, false);
  // Assigning a list to itself must keep both records, so Assign may not clear its target before
  // it has dealt with this case.
  Copy.Assign(Copy);
  QCOMPARE(Copy.Count(), 2);
  Copy.Assign(TFolderList());
  QCOMPARE(Copy.Count(), 0);
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, Copy.DeleteRecord(0));
}

// Lists as "folder|sub|use" records, the merge's three inputs and its result.
void TestFolderList::mergeEdits_data()
{
  // Base is the common starting point, edited holds one side's changes and current the other's.
  // The merge is called on current.
  QTest::addColumn<QByteArrayList>("base");
  QTest::addColumn<QByteArrayList>("edited");
  QTest::addColumn<QByteArrayList>("current");
  QTest::addColumn<QByteArrayList>("merged");

  const QByteArrayList AB{"/a|0|1", "/b|1|1"};
  // Current equals base, so the result is the edited list exactly, with its order and its repeated
  // "/b".
  QTest::newRow("nothing changed elsewhere: the edit as it is, duplicates too")
      << AB << QByteArrayList{"/b|1|0", "/b|1|0", "/c|0|1"} << AB
      << QByteArrayList{"/b|1|0", "/b|1|0", "/c|0|1"};
  // The sides are merged row by row: "/a" takes its sub flag from the edit, and "/b" keeps the use
  // flag switched off in current.
  QTest::newRow("a switch elsewhere survives an edit of another row")
      << AB << QByteArrayList{"/a|1|1", "/b|1|1"} << QByteArrayList{"/a|0|1", "/b|1|0"}
      << QByteArrayList{"/a|1|1", "/b|1|0"};
  // The edit removed "/a" and added "/n", while current gained "/w". Rows known only to current
  // follow after the edited ones.
  QTest::newRow("a row added elsewhere survives a removal and an addition")
      << AB << QByteArrayList{"/b|1|1", "/n|0|1"} << QByteArrayList{"/a|0|1", "/b|1|1", "/w|1|1"}
      << QByteArrayList{"/b|1|1", "/n|0|1", "/w|1|1"};
  // A rename looks like one row removed and another added. "/r" therefore keeps its own use flag
  // of 1, and the 0 that current gave "/a" goes away with that row.
  QTest::newRow("a rename keeps its place")
      << AB << QByteArrayList{"/r|0|1", "/b|1|1"} << QByteArrayList{"/a|0|0", "/b|1|1", "/w|0|1"}
      << QByteArrayList{"/r|0|1", "/b|1|1", "/w|0|1"};
  // "/b" was removed in current, and that removal wins over the edit's change of its sub flag.
  QTest::newRow("the same switch on both sides, and a row gone here")
      << AB << QByteArrayList{"/a|0|0", "/b|0|1"} << QByteArrayList{"/a|0|0"}
      << QByteArrayList{"/a|0|0"};
  // Rows are matched ignoring case, so "/A" and "/a" are one row, and "/b" still receives the
  // switch made in current.
  QTest::newRow("the edit's letter case wins")
      << AB << QByteArrayList{"/A|0|1", "/b|1|1"} << QByteArrayList{"/a|0|1", "/b|1|0"}
      << QByteArrayList{"/A|0|1", "/b|1|0"};
}

void TestFolderList::mergeEdits()
{
  QFETCH(QByteArrayList, base);
  QFETCH(QByteArrayList, edited);
  QFETCH(QByteArrayList, current);
  QFETCH(QByteArrayList, merged);
  const auto Make = [](const QByteArrayList& Lines) {
    auto List = std::make_unique<TFolderList>();
    for (const QByteArray& Line : Lines) {
      // The split needs exactly the three fields, so a path in these rows must not contain "|".
      const QByteArrayList Parts = Line.split('|');
      List->Add(Folder(Parts[0].toStdString(), Parts[1] == "1", Parts[2] == "1"));
    }
    return List;
  };
  const auto Current = Make(current);
  // The result replaces the content of Current. The two temporary lists live until the end of this
  // statement, which is long enough for the call.
  Current->MergeEdits(*Make(base), *Make(edited));
  QCOMPARE(Records(*Current), merged);
}

// The guiless main sets up a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestFolderList)
#include "TestFolderList.moc"
