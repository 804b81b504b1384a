// The line format shared by folderlist.cfg and bglist.cfg: building and reading tagged fields and
// splitting a file's text into lines.

#include "data/Class_ExList.h"

#include <QTest>

// Checks the static helpers of TExList that write and read tagged fields and cut a text into
// lines. Each function whose name ends in _data fills a table, and Qt Test runs the function of
// the same name without that ending once per row. Inputs are held as QByteArray and turned into
// std::string just before the call, so bytes above 127 and embedded NULs arrive unchanged. The
// reading rows also fix how bad input ends: an empty string, 0 or false, with no error reported.
class TestTagFormat : public QObject {
  Q_OBJECT

private slots:
  void makeTags();
  void readTag_data();
  void readTag();
  void readIntTag_data();
  void readIntTag();
  void readBoolTag_data();
  void readBoolTag();
  void splitLines_data();
  void splitLines();
};

// The writers put the value between the two tags as it stands, and an empty value still gets its
// pair. Numbers are plain decimal with a minus sign only when negative, and booleans become 1 or
// 0, the form readBoolTag expects back.
void TestTagFormat::makeTags()
{
  QCOMPARE(TExList::MakeTag("/home/u/My Pics", "fd"), std::string("<fd>/home/u/My Pics</fd>"));
  QCOMPARE(TExList::MakeTag("", "fn"), std::string("<fn></fn>"));
  QCOMPARE(TExList::MakeIntTag(6, "pos"), std::string("<pos>6</pos>"));
  QCOMPARE(TExList::MakeIntTag(-42, "pos"), std::string("<pos>-42</pos>"));
  QCOMPARE(TExList::MakeIntTag(0, "pos"), std::string("<pos>0</pos>"));
  QCOMPARE(TExList::MakeBoolTag(true, "sub"), std::string("<sub>1</sub>"));
  QCOMPARE(TExList::MakeBoolTag(false, "use"), std::string("<use>0</use>"));
}

void TestTagFormat::readTag_data()
{
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<QByteArray>("tag");
  QTest::addColumn<QByteArray>("expected");

  const QByteArray Written = "<fd>/p/a</fd><sub>1</sub><use>0</use>";
  QTest::newRow("written order") << Written << QByteArray("fd") << QByteArray("/p/a");
  QTest::newRow("last field") << Written << QByteArray("use") << QByteArray("0");
  QTest::newRow("other order") << QByteArray("<use>1</use><fd>/p/a</fd>") << QByteArray("fd")
                               << QByteArray("/p/a");
  // Tags are matched by case. The default QByteArray expected here becomes an empty string, the
  // same result as for a field that is missing.
  QTest::newRow("upper-case tag") << QByteArray("<FD>/p/a</FD>") << QByteArray("fd")
                                  << QByteArray();
  QTest::newRow("first pair counts")
      << QByteArray("<fd>/one</fd><fd>/two</fd>") << QByteArray("fd") << QByteArray("/one");
  // An empty pair reads the same as no pair, so a caller can't tell the two apart from the result.
  QTest::newRow("empty pair") << QByteArray("<fd></fd>") << QByteArray("fd") << QByteArray();
  // The closing tag counts only after the opening one. Here nothing closes the <fd> at the end, so
  // the path before it is not taken.
  QTest::newRow("close before open")
      << QByteArray("</fd>/p/a<fd>") << QByteArray("fd") << QByteArray();
  QTest::newRow("no close") << QByteArray("<fd>/p/a") << QByteArray("fd") << QByteArray();
  QTest::newRow("spaces kept") << QByteArray("<fd>  /my pics </fd>") << QByteArray("fd")
                               << QByteArray("  /my pics ");
  QTest::newRow("stray text ignored") << QByteArray("junk<fn>/a.jpg</fn>more<pos>3</pos>tail")
                                      << QByteArray("fn") << QByteArray("/a.jpg");
  // The name has to match up to its closing bracket: <fdx> is passed over although it starts with
  // fd, and /y is found behind it.
  QTest::newRow("tag is a prefix of another")
      << QByteArray("<fdx>/x</fdx><fd>/y</fd>") << QByteArray("fd") << QByteArray("/y");
  // A name may hold bytes that are not valid UTF-8, such as \xff. They must come back byte for
  // byte, which a detour through QString would not guarantee.
  QTest::newRow("bytes above 127") << QByteArray("<fn>/f\xc3\xbcr/\xff.jpg</fn>")
                                   << QByteArray("fn") << QByteArray("/f\xc3\xbcr/\xff.jpg");
}

void TestTagFormat::readTag()
{
  QFETCH(QByteArray, line);
  QFETCH(QByteArray, tag);
  QFETCH(QByteArray, expected);
  QCOMPARE(TExList::ReadTag(line.toStdString(), tag.toStdString()), expected.toStdString());
}

void TestTagFormat::readIntTag_data()
{
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<int>("expected");

  QTest::newRow("decimal") << QByteArray("<pos>5</pos>") << 5;
  QTest::newRow("negative") << QByteArray("<pos>-17</pos>") << -17;
  QTest::newRow("largest") << QByteArray("<pos>2147483647</pos>") << 2147483647;
  // One more than the largest int, 2147483647. The result is 0, neither wrapped to a negative
  // number nor held at the maximum.
  QTest::newRow("out of range") << QByteArray("<pos>2147483648</pos>") << 0;
  QTest::newRow("empty") << QByteArray("<pos></pos>") << 0;
  QTest::newRow("missing") << QByteArray("<fn>/a.jpg</fn>") << 0;
  QTest::newRow("letters") << QByteArray("<pos>abc</pos>") << 0;
  // The whole field must be a number: 3x gives 0 and not 3, and the next rows refuse a leading
  // space and a decimal point likewise.
  QTest::newRow("trailing letters") << QByteArray("<pos>3x</pos>") << 0;
  QTest::newRow("space before") << QByteArray("<pos> 3</pos>") << 0;
  QTest::newRow("real") << QByteArray("<pos>3.0</pos>") << 0;
  QTest::newRow("lone sign") << QByteArray("<pos>-</pos>") << 0;
}

void TestTagFormat::readIntTag()
{
  QFETCH(QByteArray, value);
  QFETCH(int, expected);
  // 0 is both a legal value and the answer to unreadable input, so this comparison alone can't
  // show which of the two occurred.
  QCOMPARE(TExList::ReadIntTag(value.toStdString(), "pos"), expected);
}

void TestTagFormat::readBoolTag_data()
{
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<bool>("expected");

  QTest::newRow("1") << QByteArray("<sub>1</sub>") << true;
  QTest::newRow("0") << QByteArray("<sub>0</sub>") << false;
  QTest::newRow("empty") << QByteArray("<sub></sub>") << false;
  QTest::newRow("missing") << QByteArray("<fd>/p</fd>") << false;
  QTest::newRow("yes") << QByteArray("<sub>yes</sub>") << false;
  QTest::newRow("true") << QByteArray("<sub>true</sub>") << false;
  QTest::newRow("spaced 1") << QByteArray("<sub> 1 </sub>") << false;
  // 11 and -1 are nonzero integers yet read as false, so the field is compared with the exact text
  // 1 rather than tested for being nonzero.
  QTest::newRow("11") << QByteArray("<sub>11</sub>") << false;
  QTest::newRow("-1") << QByteArray("<sub>-1</sub>") << false;
}

void TestTagFormat::readBoolTag()
{
  QFETCH(QByteArray, line);
  QFETCH(bool, expected);
  QCOMPARE(TExList::ReadBoolTag(line.toStdString(), "sub"), expected);
}

void TestTagFormat::splitLines_data()
{
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArrayList>("lines");

  // No text means no lines at all, whereas a text of just one break, further down, means one empty
  // line.
  QTest::newRow("empty") << QByteArray() << QByteArrayList{};
  QTest::newRow("one without break") << QByteArray("a") << QByteArrayList{"a"};
  QTest::newRow("CR LF, last too") << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
  QTest::newRow("last without break") << QByteArray("a\r\nb") << QByteArrayList{"a", "b"};
  QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc") << QByteArrayList{"a", "b", "c"};
  // Only CR followed by LF counts as a single break. In the reverse order each ends a line of its
  // own, which leaves an empty line between a and b.
  QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"};
  QTest::newRow("empty middle line")
      << QByteArray("a\r\n\r\nb\r\n") << QByteArrayList{"a", "", "b"};
  QTest::newRow("only a break") << QByteArray("\r\n") << QByteArrayList{""};
  // The length 9 is given because the constructor would otherwise stop at the NUL. The b before
  // the NUL is kept as an unfinished last line; c and d are dropped.
  QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd", 9) << QByteArrayList{"a", "b"};
  QTest::newRow("NUL first") << QByteArray("\0a\r\n", 4) << QByteArrayList{};
}

void TestTagFormat::splitLines()
{
  QFETCH(QByteArray, text);
  QFETCH(QByteArrayList, lines);
  QByteArrayList Actual;
  for (const std::string& Line : TExList::SplitLines(text.toStdString()))
    Actual << QByteArray::fromStdString(Line);
  QCOMPARE(Actual, lines);
}

QTEST_GUILESS_MAIN(TestTagFormat)
#include "TestTagFormat.moc"
