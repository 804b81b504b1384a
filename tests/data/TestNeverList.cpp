// neverlist.cfg on disk: what a file gives, what a save writes, and names kept once.

#include "common/Files.h"
#include "data/Class_NeverList.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArrayList Names(const TNeverList& List)
{
  QByteArrayList Result;
  for (int I = 0; I < List.Count(); ++I)
    Result << Bytes(List.Items(I));
  return Result;
}
} // namespace

class TestNeverList : public QObject {
  Q_OBJECT

private slots:
  void init()
  {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
  }
  void readFile_data();
  void readFile();
  void editsRoundTrip();

private:
  std::string ListFile() const { return Std(FDir->filePath("neverlist.cfg")); }
  std::unique_ptr<QTemporaryDir> FDir;
};

void TestNeverList::readFile_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QByteArrayList>("names");

  QTest::newRow("as written") << QByteArray("<fn>/p/a.jpg</fn>\r\n<fn>/p/b c.png</fn>\r\n")
                              << QByteArrayList{"/p/a.jpg", "/p/b c.png"};
  QTest::newRow("LF and a missing last break")
      << QByteArray("<fn>/a.jpg</fn>\n<fn>/b.jpg</fn>") << QByteArrayList{"/a.jpg", "/b.jpg"};
  // Hand-edited: empty lines, lines without a name and other tags add nothing.
  QTest::newRow("no name") << QByteArray("\r\n<fn></fn>\r\n<pos>2</pos>\r\n<fn>/a.jpg</fn>")
                           << QByteArrayList{"/a.jpg"};
  QTest::newRow("other tags beside")
      << QByteArray("<pos>2</pos><fn>/a.jpg</fn><x>1</x>") << QByteArrayList{"/a.jpg"};
  // Names compare with A-Z folded only, as the scan's do; the first spelling stays.
  QTest::newRow("listed twice") << QByteArray("<fn>/P/A.jpg</fn>\n<fn>/b.jpg</fn>\n"
                                              "<fn>/p/a.JPG</fn>\n<fn>/b.jpg</fn>")
                                << QByteArrayList{"/P/A.jpg", "/b.jpg"};
  QTest::newRow("non-ASCII case differs")
      << QByteArray("<fn>/\xc3\xa9.jpg</fn>\n<fn>/\xc3\x89.jpg</fn>")
      << QByteArrayList{"/\xc3\xa9.jpg", "/\xc3\x89.jpg"};
  QTest::newRow("NUL ends the text")
      << QByteArray("<fn>/a.jpg</fn>\n\0<fn>/b.jpg</fn>", 31) << QByteArrayList{"/a.jpg"};
  QTest::newRow("unclosed tag") << QByteArray("<fn>/a.jpg\n<fn>/b.jpg</fn>")
                                << QByteArrayList{"/b.jpg"};
}

void TestNeverList::readFile()
{
  QFETCH(QByteArray, content);
  QFETCH(QByteArrayList, names);
  WriteBytes(ListFile(), content);
  const TNeverList List(ListFile());
  QCOMPARE(Names(List), names);
}

// Added and removed names read back as they were, byte for byte; a name the format cannot hold
// stays in the list but out of the file; the folded names are sorted for the scan's look-up.
void TestNeverList::editsRoundTrip()
{
  TNeverList List(ListFile());
  for (const char* Name : {"/p/it's \"sea\" $HOME.jpg", "/p/Zeta.png", "/p/a\nb.png", "/p/<x>.jpg"})
    QVERIFY(List.Add(Name));
  QVERIFY(!List.Add("/P/ZETA.png"));
  QVERIFY(!List.Add(""));
  QVERIFY(List.Contains("/p/zeta.PNG"));
  QVERIFY(List.Save());
  QCOMPARE(ReadBytes(ListFile()), QByteArray("<fn>/p/it's \"sea\" $HOME.jpg</fn>\r\n"
                                             "<fn>/p/Zeta.png</fn>\r\n<fn>/p/<x>.jpg</fn>\r\n"));
  QCOMPARE(List.FoldedNames(),
           (std::vector<std::string>{"/p/<x>.jpg", "/p/a\nb.png", "/p/it's \"sea\" $home.jpg",
                                     "/p/zeta.png"}));

  QVERIFY(List.Remove("/p/zeta.png"));
  QVERIFY(!List.Remove("/p/zeta.png"));
  QVERIFY(List.Save());
  const TNeverList Back(ListFile());
  QCOMPARE(Names(Back), (QByteArrayList{"/p/it's \"sea\" $HOME.jpg", "/p/<x>.jpg"}));
}

QTEST_GUILESS_MAIN(TestNeverList)
#include "TestNeverList.moc"
