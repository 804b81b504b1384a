// settings.cfg as read: the object text grammar, round trips of odd strings, the rule that a
// broken file changes nothing and that applying stops at the first unusable line, integers out
// of their property's range, and the recent list.

#include "common/Files.h"
#include "common/FixedToday.h"
#include "core/Common.h"
#include "data/Class_Settings.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// The settings read from a real file holding Text.
std::unique_ptr<TSettings> FromFile(const QTemporaryDir& Dir, const QByteArray& Text)
{
  // The tests that call this share one file name in the one folder, so what an object holds
  // depends on the text written just before it is made.
  const QString File = Dir.filePath("settings.cfg");
  WriteBytes(File, Text);
  // The constructor does the reading, so the caller gets the state right after it. The pointer
  // hands the object out without TSettings having to be copied or moved.
  return std::make_unique<TSettings>(Std(File));
}

// Body must bring the line end of its last line: "end" is appended directly and would otherwise
// run into the last value.
QByteArray Object(const QByteArray& Body)
{
  return "object TSettings\r\n" + Body + "end\r\n";
}

// Each expectation is a property line as the writer gives it ("TimeInterval = 5"), or "!Name"
// for a property that is not written (an empty string, an empty list).
void CheckProperties(const TSettings& S, const QByteArrayList& Expected)
{
  // The check goes through the writer instead of the getters. An expected line therefore has the
  // writer's spelling, whatever the input looked like: "timeinterval = 9" is expected as
  // "TimeInterval = 9".
  const QByteArray Text = Bytes(S.SaveToText());
  for (const QByteArray& E : Expected) {
    // An expected line is searched with its indent and both line ends, so "TimeInterval = 5" does
    // not match a written 50. For "!Name" the mark is cut off and only the name with " = " is
    // searched, since any value would be wrong. A failing QVERIFY2 leaves this helper only, not
    // the test that called it; the callers make it their last step so that nothing runs on after a
    // failure.
    if (E.startsWith('!'))
      QVERIFY2(!Text.contains("  " + E.mid(1) + " = "), (E + "\n" + Text).constData());
    else
      QVERIFY2(Text.contains("\r\n  " + E + "\r\n"), (E + "\n" + Text).constData());
  }
}

// Converts rows to the type the setters take. The two overloads differ in direction; the argument
// type picks one.
std::vector<std::string> List(const QByteArrayList& Entries)
{
  std::vector<std::string> Result;
  for (const QByteArray& E : Entries)
    Result.push_back(E.toStdString());
  return Result;
}

// The way back, so that QCOMPARE gets the same type on both sides.
QByteArrayList List(const std::vector<std::string>& Entries)
{
  QByteArrayList Result;
  for (const std::string& E : Entries)
    Result << Bytes(E);
  return Result;
}
} // namespace

// Qt Test runs the private slots in the order of declaration, initTestCase first, and calls a test
// once for each row that the slot of the same name plus "_data" has added. A renamed test
// therefore loses its rows unless both names change.
class TestSettingsReader : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void grammar_data();
  void grammar();
  void syntaxErrorKeepsDefaults_data();
  void syntaxErrorKeepsDefaults();
  void stopsAtFirstFault_data();
  void stopsAtFirstFault();
  void outOfRangeIntegers_data();
  void outOfRangeIntegers();
  void roundTrip_data();
  void roundTrip();
  void fullRoundTrip();
  void recentListMaxOnReading();
  void addRecentBG_data();
  void addRecentBG();
  void setRecentListMax_data();
  void setRecentListMax();

private:
  // Holds today at 1 January 2000 for the life of the test object. FirstUseDate depends on it:
  // fullRoundTrip never sets that property and still expects 36526.
  const TFixedToday FToday{DayNumberOf(2000, 1, 1)};
  // The folder and the files in it are removed when the test object goes.
  QTemporaryDir FDir;
};

// When this check fails, Qt Test runs none of the tests, which could not write their files.
void TestSettingsReader::initTestCase()
{
  QVERIFY(FDir.isValid());
}

void TestSettingsReader::grammar_data()
{
  // Column names and types must agree with the QFETCH lines in grammar(), which look them up at
  // run time.
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArrayList>("expected");

  // Besides the case of the keywords, this row has bare line feeds where the writer puts CR LF.
  QTest::newRow("keywords in any case") << QByteArray("OBJECT TSettings\n  TimeInterval = 5\nEnD\n")
                                        << QByteArrayList{"TimeInterval = 5"};
  // The class name is TOther and the lines are still applied, so the header's class is parsed but
  // not compared. There is no line end after "end" either.
  QTest::newRow("inherited with object name and order")
      << QByteArray("inherited Settings: TOther [2]\r\n  DayInterval = 7\r\nend")
      << QByteArrayList{"DayInterval = 7"};
  // A property ends where its value ends. No line break is needed before the next name, and blanks
  // around the equals sign are optional.
  QTest::newRow("inline, all on one line, tabs")
      << QByteArray("inline\tX TimeInterval=5\tDayInterval\t=\t6 end")
      << QByteArrayList{"TimeInterval = 5", "DayInterval = 6"};
  QTest::newRow("property names in any case")
      << Object("  timeinterval = 9\r\n  LASTCHANGEDATE = 44000\r\n")
      << QByteArrayList{"TimeInterval = 9", "LastChangeDate = 44000"};
  // $FF is 255 and $7A is 7 * 16 + 10 = 122; leading zeros add nothing. A plus sign is accepted on
  // reading and not written back.
  QTest::newRow("hexadecimal and signs")
      << Object("  TimeInterval = $FF\r\n  DayInterval = -3\r\n  SkipSize = +12\r\n"
                "  HotFavBG = $0000000000007A\r\n")
      << QByteArrayList{"TimeInterval = 255", "DayInterval = -3", "SkipSize = 12",
                        "HotFavBG = 122"};
  QTest::newRow("identifiers in any case")
      << Object("  BGChanger = CHGTIME\r\n  Sequence = sqshuffle\r\n  AutoRun = false\r\n"
                "  AutoExit = TRUE\r\n  CalTextOptn = CtCustom\r\n")
      << QByteArrayList{"BGChanger = chgTime", "Sequence = sqShuffle", "AutoRun = False",
                        "AutoExit = True", "CalTextOptn = ctCustom"};
  // A real property accepts an integer, while an integer property refuses a real (see "real for an
  // integer" in stopsAtFirstFault_data).
  QTest::newRow("reals from integers, exponents")
      << Object("  CalX = 1\r\n  CalY = 2.5E-1\r\n")
      << QByteArrayList{"CalX = 1.000000000000000000", "CalY = 0.250000000000000000"};
  // Left out, a zero would come back as the default position.
  QTest::newRow("zero real is kept and written")
      << Object("  CalX = 0.0\r\n  CalY = -0\r\n")
      << QByteArrayList{"CalX = 0.000000000000000000", "CalY = 0.000000000000000000"};
  // The parts of FavBG join to one string: 'it''s' gives it's, #32 a blank, #$41 the letter A,
  // then b; the plus carries on over the line break with c and a line feed. A code above 127
  // becomes UTF-8: 8364 is the euro sign, three bytes. CalStyle is read as empty and so is not
  // written.
  QTest::newRow("string parts") << Object("  FavBG = 'it''s'#32#$41'b' +\r\n    'c' + #10\r\n"
                                          "  CalStyle = ''\r\n  CalCustomText = #8364\r\n")
                                << QByteArrayList{"FavBG = 'it'#39's Abc'#10", "!CalStyle",
                                                  "CalCustomText = '\xe2\x82\xac'"};
  QTest::newRow("dotted name with blanks")
      << Object("  RecentBGList . Strings = ( 'a'\r\n'b' )\r\n")
      << QByteArrayList{"RecentBGList.Strings = (\r\n    'a'\r\n    'b')"};
  // The second assignment replaces the first instead of adding to it. Without that, 'a' would
  // remain and the line would be written.
  QTest::newRow("empty list empties the recent list")
      << Object("  RecentBGList.Strings = ('a')\r\n  RecentBGList.Strings = ()\r\n")
      << QByteArrayList{"!RecentBGList.Strings"};
  // Sets, binary data, collections and nested lists parse; no property takes them, so applying
  // stops there, after the lines before them.
  QTest::newRow("set read")
      << Object("  TimeInterval = 5\r\n  Anchors = [akLeft, akTop, 3]\r\n  DayInterval = 9\r\n")
      << QByteArrayList{"TimeInterval = 5", "DayInterval = 1"};
  QTest::newRow("empty set read") << Object("  TimeInterval = 5\r\n  Anchors = []\r\n")
                                  << QByteArrayList{"TimeInterval = 5"};
  // Digits may be in either case and may be separated by blanks and line breaks. DayInterval stays
  // at its default of 1, because applying has stopped at Data.
  QTest::newRow("binary read")
      << Object("  TimeInterval = 5\r\n  Data = {\r\n 00FF a0\r\n 1b}\r\n  DayInterval = 9\r\n")
      << QByteArrayList{"TimeInterval = 5", "DayInterval = 1"};
  // Covers items with and without an index, a dotted name inside an item, and a list that mixes an
  // integer, a real, a string and an identifier.
  QTest::newRow("collection read")
      << Object("  TimeInterval = 5\r\n  Items = <\r\n    item\r\n      Name = 'x'\r\n"
                "      Sub.Value = (1 2.5 'y' z)\r\n    end\r\n    item [3]\r\n    end>\r\n")
      << QByteArrayList{"TimeInterval = 5"};
  // The list is refused as a whole: 'b' alone would be a usable entry, yet the recent list stays
  // empty.
  QTest::newRow("nested list read")
      << Object("  TimeInterval = 5\r\n  RecentBGList.Strings = (('a') 'b')\r\n")
      << QByteArrayList{"TimeInterval = 5", "!RecentBGList.Strings"};
  // A NUL after "end" closes the text, and what follows it is not looked at. Without the NUL,
  // further text is an error, as is a NUL before "end"; both have rows in
  // syntaxErrorKeepsDefaults_data.
  QTest::newRow("blanks and NUL after end")
      << QByteArray("object TSettings TimeInterval = 5 end\r\n\r\n  ") + '\0' + "garbage"
      << QByteArrayList{"TimeInterval = 5"};
}

void TestSettingsReader::grammar()
{
  QFETCH(QByteArray, text);
  QFETCH(QByteArrayList, expected);
  // The temporary pointer lives until the whole statement is done, so the reference passed on
  // stays valid during the check.
  CheckProperties(*FromFile(FDir, text), expected);
}

void TestSettingsReader::syntaxErrorKeepsDefaults_data()
{
  QTest::addColumn<QByteArray>("text");

  // These two lines are correct and differ from the defaults 1800 and chgDisabled. If values were
  // applied while parsing, they would show up in the comparison with a default object.
  const QByteArray Good = "  TimeInterval = 5\r\n  BGChanger = chgTime\r\n";
  QTest::newRow("unterminated quoted run") << Object(Good + "  FavBG = 'abc\r\n");
  QTest::newRow("quoted run across a line break") << Object(Good + "  FavBG = 'a\r\nb'\r\n");
  QTest::newRow("missing end") << QByteArray("object TSettings\r\n" + Good);
  QTest::newRow("text after end") << Object(Good) + "object TSettings\r\nend\r\n";
  QTest::newRow("no header") << Good + "end\r\n";
  // The next line starts with an equals sign on purpose. Line breaks are just blanks to the
  // grammar, so a name there could be taken for the class.
  QTest::newRow("header without class") << QByteArray("object\r\n  = 1\r\nend\r\n");
  QTest::newRow("missing equals") << Object(Good + "  DayInterval 5\r\n");
  // What follows the equals sign is "end". Even if it were taken as an identifier value, no
  // closing "end" would be left, so the text is broken either way.
  QTest::newRow("missing value") << Object(Good + "  DayInterval =\r\n");
  QTest::newRow("dollar without digits") << Object(Good + "  DayInterval = $\r\n");
  // Sixteen digits fill 64 bits, one more does not fit. Such a number makes the whole text
  // unreadable, whereas one that fits 64 bits but not its property affects that property alone
  // (see outOfRangeIntegers).
  QTest::newRow("17 hexadecimal digits") << Object(Good + "  DayInterval = $1FFFFFFFFFFFFFFFF\r\n");
  QTest::newRow("integer beyond 64 bits")
      << Object(Good + "  DayInterval = 99999999999999999999\r\n");
  // A double ends near 1.8e308, so this would become infinity, which the writer has no text for.
  QTest::newRow("real beyond range") << Object(Good + "  CalX = 1e999\r\n");
  QTest::newRow("hash without digits") << Object(Good + "  FavBG = #\r\n");
  // 1114112 is hexadecimal 110000, one past the last Unicode code point, 10FFFF.
  QTest::newRow("code beyond Unicode") << Object(Good + "  FavBG = #1114112\r\n");
  QTest::newRow("plus without string") << Object(Good + "  FavBG = 'a' + 5\r\n");
  QTest::newRow("plus at the end") << Object(Good + "  FavBG = 'a' +\r\n");
  // Three digits leave half a byte over.
  QTest::newRow("odd binary digits") << Object(Good + "  Data = {ABC}\r\n");
  QTest::newRow("set without comma") << Object(Good + "  Anchors = [a b]\r\n");
  QTest::newRow("unclosed list") << Object(Good + "  RecentBGList.Strings = ('a'\r\n");
  QTest::newRow("collection without item") << Object(Good + "  Items = <x end>\r\n");
  // The brackets balance, so only their depth can be the reason to refuse them. A parser that
  // recurses without a limit would run out of stack here.
  QTest::newRow("deeply nested lists")
      << Object(Good + "  X = " + QByteArray(100000, '(') + QByteArray(100000, ')') + "\r\n");
  QTest::newRow("NUL before end") << QByteArray("object TSettings\r\n" + Good + '\0' + "end\r\n");
  QTest::newRow("empty file") << QByteArray("");
  // The length is given because the literal contains NULs; without it the array would end at the
  // first one. It is 8 + 4 + 4 = 16 bytes.
  QTest::newRow("binary junk") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
}

void TestSettingsReader::syntaxErrorKeepsDefaults()
{
  QFETCH(QByteArray, text);
  const auto S = FromFile(FDir, text);
  TSettings Defaults("");
  // Comparing the whole text, not just the two lines of Good, catches a change to any property
  // that is written.
  QCOMPARE(Bytes(S->SaveToText()), Bytes(Defaults.SaveToText()));
}

void TestSettingsReader::stopsAtFirstFault_data()
{
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<QByteArrayList>("expected");

  const QByteArray Before = "  TimeInterval = 5\r\n";
  const QByteArray After = "  SkipSize = 7\r\n  AutoExit = True\r\n";
  // SkipSize 20480 and AutoExit False are the defaults. They show that the lines in After were not
  // applied, while TimeInterval = 5 shows that the line in Before was.
  const QByteArrayList Kept = {"TimeInterval = 5", "SkipSize = 20480", "AutoExit = False"};
  // Fault must be a complete line with its line end, since it is set between Before and After as
  // it stands.
  const auto Row = [&](const char* Name, const QByteArray& Fault) {
    QTest::newRow(Name) << Before + Fault + After << Kept;
  };
  Row("unknown property", "  Wallpaper = 'x'\r\n");
  Row("unknown dotted path", "  RecentBGList.Count = 3\r\n");
  Row("list without its path", "  RecentBGList = ('a')\r\n");
  Row("unknown enumeration name", "  BGChanger = chgWeekly\r\n");
  Row("unknown Boolean name", "  AutoRun = Yes\r\n");
  Row("integer for an enumeration", "  BGChanger = 2\r\n");
  Row("integer for a Boolean", "  AutoRun = 1\r\n");
  Row("string for an integer", "  DayInterval = '3'\r\n");
  Row("real for an integer", "  DayInterval = 2.5\r\n");
  Row("identifier for a string", "  FavBG = abc\r\n");
  Row("string for a real", "  CalX = '0.5'\r\n");
  Row("number in the recent list", "  RecentBGList.Strings = ('a' 5)\r\n");
  Row("set for an integer", "  DayInterval = [1]\r\n");
  // With the fault in front, even TimeInterval keeps its default of 1800: no later line is picked
  // up.
  QTest::newRow("fault in first line") << QByteArray("  Bogus = 1\r\n") + Before + After
                                       << QByteArrayList{"TimeInterval = 1800", "SkipSize = 20480"};
  // The same lines without a fault are applied in full, so in the other rows it is the fault that
  // stops them.
  QTest::newRow("no fault") << Before + After
                            << QByteArrayList{"TimeInterval = 5", "SkipSize = 7",
                                              "AutoExit = True"};
}

void TestSettingsReader::stopsAtFirstFault()
{
  QFETCH(QByteArray, body);
  QFETCH(QByteArrayList, expected);
  CheckProperties(*FromFile(FDir, Object(body)), expected);
}

// An integer that its property cannot hold changes that one property only: a hot key takes the
// low 16 bits, any other integer property keeps the value it had. Reading goes on after it.
void TestSettingsReader::outOfRangeIntegers_data()
{
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<QByteArrayList>("expected");

  const QByteArray Before = "  DayInterval = 9\r\n";
  const QByteArray After = "  SkipSize = 7\r\n  AutoRun = False\r\n";
  // The two lines after the tested one differ from their defaults (20480 and True), which proves
  // that reading went on.
  const QByteArrayList Read = {"DayInterval = 9", "SkipSize = 7", "AutoRun = False"};
  const auto Row = [&](const char* Name, const QByteArray& Line, const QByteArray& Result) {
    QTest::newRow(Name) << Before + Line + After << Read + QByteArrayList{Result};
  };
  // 70000 - 65536 = 4464. The rows below follow the same rule: 65536 leaves 0, -1 has all 16 bits
  // set and gives 65535, and $100000041 leaves $0041 = 65.
  Row("hot key beyond 16 bits", "  HotChangeBG = 70000\r\n", "HotChangeBG = 4464");
  Row("hot key of 65536", "  HotFavBG = 65536\r\n", "HotFavBG = 0");
  Row("negative hot key", "  HotFavBG = -1\r\n", "HotFavBG = 65535");
  Row("hot key beyond 32 bits", "  HotClearBG = $100000041\r\n", "HotClearBG = 65");
  // One more than the largest 32-bit integer. The property keeps 1800 and does not wrap round to a
  // negative number.
  Row("integer beyond 32 bits", "  TimeInterval = 2147483648\r\n", "TimeInterval = 1800");
  Row("integer below 32 bits", "  LastChangeDate = -2147483649\r\n", "LastChangeDate = 0");
  // The bits are not taken as -1: $FFFFFFFF counts as 4294967295, which is out of range.
  Row("hexadecimal beyond 32 bits", "  ChangeCount = $FFFFFFFF\r\n", "ChangeCount = 0");
  // The value kept is the 9 read two lines earlier in effect, not the default 1. Cutting
  // 4294967296 to 32 bits would give 0, so that mistake would show as well.
  Row("earlier value of the property kept", "  DayInterval = 4294967296\r\n", "DayInterval = 9");
  Row("recent list limit beyond 32 bits", "  RecentListMax = 9999999999\r\n", "RecentListMax = 10");
  // A wrong kind still stops reading there.
  QTest::newRow("then a wrong kind")
      << Before + "  HotFavBG = 70000\r\n  DayInterval = 'x'\r\n" + After
      << QByteArrayList{"DayInterval = 9", "HotFavBG = 4464", "SkipSize = 20480", "AutoRun = True"};
}

void TestSettingsReader::outOfRangeIntegers()
{
  QFETCH(QByteArray, body);
  QFETCH(QByteArrayList, expected);
  CheckProperties(*FromFile(FDir, Object(body)), expected);
}

void TestSettingsReader::roundTrip_data()
{
  QTest::addColumn<QByteArray>("value");

  QTest::newRow("apostrophes") << QByteArray("/home/o'brien/it''s'.jpg'");
  QTest::newRow("control characters") << QByteArray("\x01\t\r\n\x1f tab\x7f");
  QTest::newRow("100-character path") << QByteArray("/" + QByteArray(99, 'p'));
  // 130 characters in all. The writer puts 64 on a line, so the apostrophe, which becomes a code,
  // comes first on the second line.
  QTest::newRow("64 and 65 characters") << QByteArray(64, 'x') + "'" + QByteArray(65, 'y');
  // NUL is left out, as the reader takes it for the end of the text. From 128 on the bytes are not
  // valid UTF-8 and must still come back one by one.
  QTest::newRow("all bytes 1 to 255") << [] {
    QByteArray All;
    for (int C = 1; C < 256; ++C)
      All += char(C);
    return All;
  }();
  // The two-byte character begins at byte 64, so a cut made after 64 bytes would split it.
  QTest::newRow("UTF-8 across line ends") << QByteArray(63, 'a') +
                                                 "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" +
                                                 QByteArray(61, 'b') + "\xe2\x82\xac";
  // Stray continuation bytes and a lead byte without its rest stand where the line must break.
  // Looking for a character boundary there must neither lose a byte nor fail to end.
  QTest::newRow("broken UTF-8 at the break")
      << QByteArray(63, 'a') + "\x80\x80\x80\x80\xc3" + QByteArray(70, 'c') + "\xe2\x82";
  QTest::newRow("long run of codes") << QByteArray(200, '\'');
}

// Each odd string as a plain property and as a recent-list entry reads back unchanged, and the
// file written again is byte for byte the same.
void TestSettingsReader::roundTrip()
{
  QFETCH(QByteArray, value);
  const QString File = FDir.filePath("round.cfg");
  // Without this, S would start from the file of the previous row.
  QFile::remove(File);
  {
    TSettings S(Std(File));
    S.SetCurBGFile(value.toStdString());
    S.SetCalCustomText(value.toStdString());
    // The second entry shows that the reader finds the end of the odd one.
    S.SetRecentBGList({value.toStdString(), "/next.jpg"});
    S.Save();
  }
  const QByteArray First = ReadBytes(File);
  TSettings Back(Std(File));
  QCOMPARE(Bytes(Back.CurBGFile()), value);
  QCOMPARE(Bytes(Back.CalCustomText()), value);
  QCOMPARE(List(Back.RecentBGList()), (QByteArrayList{value, "/next.jpg"}));
  Back.Save();
  // Equal bytes cover the properties that are not compared one by one above.
  QCOMPARE(ReadBytes(File), First);
}

void TestSettingsReader::fullRoundTrip()
{
  const QString File = FDir.filePath("full.cfg");
  {
    TSettings S(Std(File));
    S.SetBGChanger(chgTime);
    S.SetSequence(sqShuffle);
    S.SetTimeInterval(61);
    S.SetLastChangeDate(45123);
    S.SetFavBG("/p/fav.jpg");
    S.SetCalStyle("Paper");
    // One seventh has no finite decimal form, so the text holds a rounded value. CalX is therefore
    // checked through the bytes of the second save only, while -12.75 is exact in binary and is
    // compared directly.
    S.SetCalX(1.0 / 7.0);
    S.SetCalY(-12.75);
    S.SetCalTextOptn(ctCustom);
    S.SetHotClearBG(0);
    S.SetFirstTimeRunning(false);
    S.SetChangeCount(77);
    S.SetRecentBGList({"/1.jpg", "/2.jpg"});
    S.SetRecentListMax(3);
    // The literal is split because a hexadecimal escape takes in as many digits as follow, and the
    // "a" of "ais" is one.
    S.SetLanguage("Fran\xc3\xa7"
                  "ais");
    S.SetAutoRun(false);
    S.SetAutoExit(true);
    S.Save();
  }
  const QByteArray First = ReadBytes(File);
  TSettings Back(Std(File));
  QCOMPARE(Back.BGChanger(), chgTime);
  QCOMPARE(Back.Sequence(), sqShuffle);
  QCOMPARE(Back.CalTextOptn(), ctCustom);
  QCOMPARE(Back.CalY(), -12.75);
  QCOMPARE(Back.FirstUseDate(), 36526);
  QCOMPARE(Back.HotClearBG(), TShortCut(0));
  QCOMPARE(Back.RecentListMax(), 3);
  QCOMPARE(Bytes(Back.Language()), QByteArray("Fran\xc3\xa7"
                                              "ais"));
  Back.Save();
  QCOMPARE(ReadBytes(File), First);
}

void TestSettingsReader::recentListMaxOnReading()
{
  // The list comes before its limit here, as in a written file. It is thus read in full, and the
  // limit then cuts it from the front, where the oldest entries are.
  const auto S = FromFile(
      FDir, Object("  RecentBGList.Strings = (\r\n    '/1'\r\n    '/2'\r\n    '/3'\r\n    '/4'\r\n"
                   "    '/5')\r\n  RecentListMax = 3\r\n"));
  QCOMPARE(List(S->RecentBGList()), (QByteArrayList{"/3", "/4", "/5"}));
}

void TestSettingsReader::addRecentBG_data()
{
  QTest::addColumn<int>("max");
  QTest::addColumn<QByteArrayList>("before");
  QTest::addColumn<QByteArray>("added");
  QTest::addColumn<QByteArrayList>("after");

  const QByteArrayList Ten = {"/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"};
  QTest::newRow("append") << 10 << QByteArrayList{"/a"} << QByteArray("/b")
                          << QByteArrayList{"/a", "/b"};
  QTest::newRow("first entry") << 10 << QByteArrayList{} << QByteArray("/a")
                               << QByteArrayList{"/a"};
  // Paths are compared without regard to case, and the new spelling replaces the old one.
  QTest::newRow("held entry moves to the end, other case")
      << 10 << QByteArrayList{"/A.jpg", "/b", "/c"} << QByteArray("/a.JPG")
      << QByteArrayList{"/b", "/c", "/a.JPG"};
  QTest::newRow("full list drops the oldest")
      << 10 << Ten << QByteArray("/new") << Ten.mid(1) + QByteArrayList{"/new"};
  // The held entry is taken out before the list is cut to size. In the other order, "/1" would be
  // lost although the list does not grow.
  QTest::newRow("full list, held entry")
      << 10 << Ten << QByteArray("/0") << Ten.mid(1) + QByteArrayList{"/0"};
  QTest::newRow("off") << 0 << QByteArrayList{} << QByteArray("/a") << QByteArrayList{};
  QTest::newRow("negative limit is off")
      << -1 << QByteArrayList{} << QByteArray("/a") << QByteArrayList{};
  // One addition removes as many entries as needed: eleven come down to three.
  QTest::newRow("list longer than the limit shrinks")
      << 3 << Ten << QByteArray("/new") << QByteArrayList{"/8", "/9", "/new"};
  QTest::newRow("limit of one") << 1 << QByteArrayList{"/a"} << QByteArray("/b")
                                << QByteArrayList{"/b"};
}

void TestSettingsReader::addRecentBG()
{
  QFETCH(int, max);
  QFETCH(QByteArrayList, before);
  QFETCH(QByteArray, added);
  QFETCH(QByteArrayList, after);
  TSettings S("");
  // The limit has to be set before the list. SetRecentListMax trims what is there, so afterwards
  // it would shorten Ten to three entries and the row with a list longer than its limit would test
  // nothing.
  S.SetRecentListMax(max);
  S.SetRecentBGList(List(before)); // assigned as a whole: not trimmed
  S.AddRecentBG(added.toStdString());
  QCOMPARE(List(S.RecentBGList()), after);
}

void TestSettingsReader::setRecentListMax_data()
{
  QTest::addColumn<int>("max");
  QTest::addColumn<QByteArrayList>("after");

  QTest::newRow("3 of 5 keeps the newest") << 3 << QByteArrayList{"/3", "/4", "/5"};
  QTest::newRow("5 of 5") << 5 << QByteArrayList{"/1", "/2", "/3", "/4", "/5"};
  QTest::newRow("larger") << 50 << QByteArrayList{"/1", "/2", "/3", "/4", "/5"};
  QTest::newRow("0 empties") << 0 << QByteArrayList{};
  QTest::newRow("negative empties") << -7 << QByteArrayList{};
}

void TestSettingsReader::setRecentListMax()
{
  QFETCH(int, max);
  QFETCH(QByteArrayList, after);
  TSettings S("");
  S.SetRecentBGList({"/1", "/2", "/3", "/4", "/5"});
  S.SetRecentListMax(max);
  // The limit is stored as given, even -7; only the list is emptied.
  QCOMPARE(S.RecentListMax(), max);
  QCOMPARE(List(S.RecentBGList()), after);
}

// Runs without a GUI application, so no display is needed. The .moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSettingsReader)
#include "TestSettingsReader.moc"
