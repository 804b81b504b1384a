// bglist.cfg on disk and the per-picture positions kept by SetBGPos.

#include "common/Files.h"
#include "data/Class_BGList.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Makes the item on the heap because the list takes it over through a unique_ptr.
std::unique_ptr<TBGItem> Item(const std::string& File, TBGPos Position)
{
  return std::make_unique<TBGItem>(TBGItem{File, Position});
}

// Flattens the list to "name|number" texts, so that one comparison covers count, order and
// content. The number is the raw position: bpTile shows as 6, bpCenter as 5, and an unknown 200
// stays visible.
QByteArrayList Records(const TBGList& List)
{
  QByteArrayList Result;
  for (int I = 0; I < List.Count(); ++I)
    Result << Bytes(List.Items(I).BGFile) + "|" + QByteArray::number(List.Items(I).Position);
  return Result;
}
} // namespace

class TestBGList : public QObject {
  Q_OBJECT

private slots:
  // QtTest calls this before each data row as well, so a file written for one row cannot reach the
  // next.
  void init()
  {
    FDir = std::make_unique<QTemporaryDir>(); // each test starts with an empty folder
    QVERIFY(FDir->isValid());
  }
  void readFile_data();
  void readFile();
  void setBGPos();
  void getBGPos_data();
  void getBGPos();
  void saveIsByteExact();
  void namesTheFormatCannotHold_data();
  void namesTheFormatCannotHold();

private:
  QString ListFile() const { return FDir->filePath("bglist.cfg"); }
  std::unique_ptr<QTemporaryDir> FDir;
};

void TestBGList::readFile_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QByteArrayList>("records");

  QTest::newRow("as written") << QByteArray("<fn>/a.jpg</fn><pos>4</pos>\r\n<fn>/b.png</fn>"
                                            "<pos>6</pos>\r\n<fn>/c.jpg</fn><pos>7</pos>\r\n")
                              << QByteArrayList{"/a.jpg|4", "/b.png|6", "/c.jpg|7"};
  QTest::newRow("pos 0 is taken as it stands")
      << QByteArray("<fn>/a.jpg</fn><pos>0</pos>") << QByteArrayList{"/a.jpg|0"};
  // A position that is absent or unreadable becomes 0, the value GetBGPos reports as bpAuto; the
  // record itself is kept.
  QTest::newRow("pos missing") << QByteArray("<fn>/a.jpg</fn>") << QByteArrayList{"/a.jpg|0"};
  QTest::newRow("pos not a number")
      << QByteArray("<fn>/a.jpg</fn><pos>tile</pos>") << QByteArrayList{"/a.jpg|0"};
  // The two tags are found by name, so their order in the line does not matter.
  QTest::newRow("pos order swapped")
      << QByteArray("<pos>5</pos><fn>/a.jpg</fn>") << QByteArrayList{"/a.jpg|5"};
  // A byte value beyond the known positions stays; a wider number does not wrap onto one.
  QTest::newRow("pos unknown byte")
      << QByteArray("<fn>/a.jpg</fn><pos>200</pos>") << QByteArrayList{"/a.jpg|200"};
  // Cut to a byte, 262 would be 262 - 256 = 6, a valid bpTile, so the range must be checked before
  // narrowing.
  QTest::newRow("pos wider than a byte")
      << QByteArray("<fn>/a.jpg</fn><pos>262</pos>") << QByteArrayList{"/a.jpg|0"};
  QTest::newRow("pos negative") << QByteArray("<fn>/a.jpg</fn><pos>-1</pos>")
                                << QByteArrayList{"/a.jpg|0"};
  // An empty line is not skipped: it becomes a record with no name and position 0, and the records
  // after it move down by one.
  QTest::newRow("empty line") << QByteArray("\r\n<fn>/a.jpg</fn><pos>2</pos>")
                              << QByteArrayList{"|0", "/a.jpg|2"};
}

void TestBGList::readFile()
{
  QFETCH(QByteArray, content);
  QFETCH(QByteArrayList, records);
  WriteBytes(ListFile(), content);
  TBGList List(Std(ListFile()));
  QCOMPARE(Records(List), records);
}

void TestBGList::setBGPos()
{
  {
    TBGList List(Std(ListFile()));
    List.Add(Item("/keep.jpg", bpTile));
    // The result is the index of the record: "/keep.jpg" holds 0, so the new one gets 1.
    QCOMPARE(List.SetBGPos(Item("/Pics/Sea.JPG", bpStretch)), 1);
    // A name that differs only in case replaces the record in place. The index stays 1, and the
    // new spelling is kept along with the new position.
    QCOMPARE(List.SetBGPos(Item("/pics/sea.jpg", bpCenter)), 1);
    QCOMPARE(Records(List), (QByteArrayList{"/keep.jpg|6", "/pics/sea.jpg|5"}));
    QCOMPARE(List.SetBGPos(Item("/tall.jpg", bpBlurFill)), 2);
    QCOMPARE(List.GetBGPos("/PICS/SEA.jpg"), bpCenter);
    // Setting bpAuto removes the record instead of storing 0, and -1 says that no record is left.
    // "/tall.jpg" moves from index 2 to 1.
    QCOMPARE(List.SetBGPos(Item("/Pics/Sea.jpg", bpAuto)), -1);
    QCOMPARE(List.GetBGPos("/pics/sea.jpg"), bpAuto);
    // bpAuto for a file without a record changes nothing.
    QCOMPARE(List.SetBGPos(Item("/other.jpg", bpAuto)), -1);
    // A null item is accepted and leaves the list as it was.
    QCOMPARE(List.SetBGPos(nullptr), -1);
    QCOMPARE(Records(List), (QByteArrayList{"/keep.jpg|6", "/tall.jpg|7"}));
    List.Save();
  }
  QCOMPARE(ReadBytes(ListFile()),
           QByteArray("<fn>/keep.jpg</fn><pos>6</pos>\r\n<fn>/tall.jpg</fn><pos>7</pos>\r\n"));
  // A new list read from the file finds the position again, so the value survives the save and not
  // just the running list.
  QCOMPARE(TBGList(Std(ListFile())).GetBGPos("/tall.jpg"), bpBlurFill);
}

void TestBGList::getBGPos_data()
{
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<int>("position");

  QTest::newRow("recorded") << QByteArray("/a.jpg") << int(bpFitWidth);
  QTest::newRow("other case") << QByteArray("/A.JPG") << int(bpFitWidth);
  QTest::newRow("first record wins") << QByteArray("/twice.jpg") << int(bpStretch);
  QTest::newRow("record with pos 0") << QByteArray("/zero.jpg") << int(bpAuto);
  QTest::newRow("no record") << QByteArray("/none.jpg") << int(bpAuto);
  QTest::newRow("empty name") << QByteArray() << int(bpAuto);
}

void TestBGList::getBGPos()
{
  QFETCH(QByteArray, file);
  QFETCH(int, position);
  // "/twice.jpg" stands here twice in different case, with 4 and then 5, and the lookup must stop
  // at 4. The last line has a position but no name, and asking for an empty name must still give
  // bpAuto and not its 6.
  WriteBytes(ListFile(), "<fn>/a.jpg</fn><pos>3</pos>\r\n<fn>/twice.jpg</fn><pos>4</pos>\r\n"
                         "<fn>/TWICE.jpg</fn><pos>5</pos>\r\n<fn>/zero.jpg</fn><pos>0</pos>\r\n"
                         "<pos>6</pos>\r\n");
  TBGList List(Std(ListFile()));
  QCOMPARE(int(List.GetBGPos(file.toStdString())), position);
}

// Loading and saving must give back the same bytes, including the UTF-8 name and the position 200
// that has no known meaning to the list.
void TestBGList::saveIsByteExact()
{
  const QByteArray Expected = "<fn>/p/a b.jpg</fn><pos>1</pos>\r\n"
                              "<fn>/p/\xe5\x86\x99\xe7\x9c\x9f.png</fn><pos>2</pos>\r\n"
                              "<fn>/p/odd.gif</fn><pos>200</pos>\r\n";
  WriteBytes(ListFile(), Expected);
  {
    TBGList List(Std(ListFile()));
    QCOMPARE(List.Count(), 3);
    List.Save();
  }
  QCOMPARE(ReadBytes(ListFile()), Expected);
  {
    TBGList List(Std(ListFile()));
    List.ClearRecords();
    List.Save();
  }
  // A cleared list saves as an empty file, so the old records do not come back at the next start.
  QCOMPARE(ReadBytes(ListFile()), QByteArray(""));
}

// A record that would not read back as it is is left out of the file; the others are written,
// and the list keeps it while the program runs.
void TestBGList::namesTheFormatCannotHold_data()
{
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<int>("position");
  QTest::addColumn<bool>("stored");

  QTest::newRow("angle brackets") << QByteArray("/p/<a> b>.jpg") << 2 << true;
  // The tag inside the name is taken for the position on reading, but it says 2 just as the record
  // does, so nothing changes and the record may be stored.
  QTest::newRow("position tag that agrees") << QByteArray("/p/<pos>2</pos>.jpg") << 2 << true;
  // Each record is one line, so a line break in the name would split it.
  QTest::newRow("line feed") << QByteArray("/p/a\nb.jpg") << 2 << false;
  QTest::newRow("carriage return") << QByteArray("/p/a\rb.jpg") << 2 << false;
  // Reading would end the name at the inner closing tag and return "/p/a".
  QTest::newRow("own closing tag") << QByteArray("/p/a</fn>b.jpg") << 2 << false;
  // The tag in the name says 5 while the record says 2, so the record would come back with the
  // wrong position.
  QTest::newRow("other position") << QByteArray("/p/<pos>5</pos>.jpg") << 2 << false;
  // The length is given because the byte array would otherwise end at the NUL; the name has 10
  // bytes with it.
  QTest::newRow("NUL") << QByteArray("/p/a\0b.jpg", 10) << 2 << false;
}

void TestBGList::namesTheFormatCannotHold()
{
  QFETCH(QByteArray, file);
  QFETCH(int, position);
  QFETCH(bool, stored);
  TBGList List(Std(ListFile()));
  // An ordinary record on each side shows that only the odd one is dropped and that the order of
  // the rest holds.
  List.Add(Item("/before.jpg", bpTile));
  List.Add(Item(file.toStdString(), TBGPos(position)));
  List.Add(Item("/after.jpg", bpCenter));
  // Leaving a record out does not count as a failed save.
  QVERIFY(List.Save());
  const QByteArray Odd = file + "|" + QByteArray::number(position);
  QCOMPARE(Records(List), (QByteArrayList{"/before.jpg|6", Odd, "/after.jpg|5"}));
  // Reads the file into a second list, since the first still holds the odd record and could not
  // show what was written.
  const TBGList Back(Std(ListFile()));
  if (stored)
    QCOMPARE(Records(Back), (QByteArrayList{"/before.jpg|6", Odd, "/after.jpg|5"}));
  else
    QCOMPARE(Records(Back), (QByteArrayList{"/before.jpg|6", "/after.jpg|5"}));
}

QTEST_GUILESS_MAIN(TestBGList)
#include "TestBGList.moc"
