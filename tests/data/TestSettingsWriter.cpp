// settings.cfg as written: byte-exact object text, strings in parts, reals with 18 decimals, and
// saves that fail without harm.

#include "common/Files.h"
#include "common/FixedToday.h"
#include "core/Common.h"
#include "data/Class_ObjectTextWriter.h"
#include "data/Class_Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

namespace {
// The default text is cut in three where empty strings are left out: FavBG and CalStyle would
// stand after this part, CalCustomText after DefaultCal.
const QByteArray DefaultHead = "object TSettings\r\n"
                               "  BGChanger = chgDisabled\r\n"
                               "  Sequence = sqSequential\r\n"
                               "  TimeInterval = 1800\r\n"
                               "  DayInterval = 1\r\n"
                               "  LastChangeDate = 0\r\n";
// These are 269 / 359 and 21 / 269 with 16 significant digits, filled up with zeros to 18
// decimals.
const QByteArray DefaultCal = "  CalX = 0.749303621169916400\r\n"
                              "  CalY = 0.078066914498141270\r\n";
// CurBGFile, AutoChangeBGFile and the recent list are empty by default and so are missing here.
// FirstUseDate is the fixed today, 1 January 2000.
const QByteArray DefaultTail = "  CalTextOptn = ctBGName\r\n"
                               "  CalOpacity = 215\r\n"
                               "  HotChangeBG = 32889\r\n"
                               "  HotFavBG = 32891\r\n"
                               "  HotClearBG = 32890\r\n"
                               "  SkipSize = 20480\r\n"
                               "  FirstTimeRunning = True\r\n"
                               "  FirstUseDate = 36526\r\n"
                               "  ChangeCount = 0\r\n"
                               "  RecentListMax = 10\r\n"
                               "  Language = 'English'\r\n"
                               "  AutoRun = True\r\n"
                               "  AutoExit = False\r\n"
                               "end\r\n";

QByteArray Repeat(char C, int N)
{
  return QByteArray(N, C);
}
} // namespace

class TestSettingsWriter : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void defaultsOnFirstRun();
  void everyProperty();
  void stringParts_data();
  void stringParts();
  void recentListEntries();
  void utf8NotSplit();
  void reals_data();
  void reals();
  void failedSave();
  void monitorPropertiesLast();

private:
  // Without a fixed today, FirstUseDate in the expected texts would be right on one day only.
  const TFixedToday FToday{DayNumberOf(2000, 1, 1)};
  QTemporaryDir FDir;
};

void TestSettingsWriter::initTestCase()
{
  QVERIFY(FDir.isValid());
  // Checks the day count itself first, as the expected texts contain its result as a plain number.
  // Day 0 is 30 December 1899.
  QCOMPARE(DayNumberOf(2000, 1, 1), 36526);
  QCOMPARE(DayNumberOf(1899, 12, 30), 0);
}

void TestSettingsWriter::defaultsOnFirstRun()
{
  const QString File = FDir.filePath("first.cfg");
  // No such file exists yet, so the object starts from its defaults, and FirstUseDate gets today's
  // number.
  TSettings Settings(Std(File));
  QCOMPARE(Settings.FirstUseDate(), 36526);
  QVERIFY(Settings.FirstTimeRunning());
  QCOMPARE(Settings.CalX(), 269.0 / 359.0);
  QVERIFY(!QFile::exists(File)); // reading creates nothing
  Settings.Save();
  QCOMPARE(ReadBytes(File), DefaultHead + DefaultCal + DefaultTail);
}

void TestSettingsWriter::everyProperty()
{
  // The text is taken from SaveToText, so no file is involved. The values are picked at the edges:
  // negative, zero, the largest 32-bit integer and the largest 16-bit hot key. They are written as
  // set, with no limit applied.
  TSettings S("");
  S.SetBGChanger(chgDay);
  S.SetSequence(sqShuffle);
  S.SetTimeInterval(-5);
  S.SetDayInterval(1000);
  S.SetLastChangeDate(45000);
  S.SetFavBG("/p/fav.jpg");
  S.SetCalStyle("Blue");
  S.SetCalX(0.5);
  S.SetCalY(-0.25);
  S.SetCalCustomText("Hi");
  S.SetCalTextOptn(ctCustom);
  S.SetCalOpacity(0);
  S.SetHotChangeBG(0);
  S.SetHotFavBG(scCtrl | scShift | 0x41);
  S.SetHotClearBG(65535);
  S.SetCurBGFile("/p/cur.jpg");
  S.SetAutoChangeBGFile("/p/auto.jpg");
  S.SetSkipSize(0);
  S.SetFirstTimeRunning(false);
  S.SetFirstUseDate(36526);
  S.SetChangeCount(2147483647);
  // An empty entry is written as '' because leaving it out would shorten the list. An empty string
  // property, in contrast, gets no line at all.
  S.SetRecentBGList({"/p/1.jpg", ""});
  S.SetLanguage("Deutsch");
  S.SetAutoRun(false);
  S.SetAutoExit(true);
  // The order of the lines is part of the format under test and does not depend on the order of
  // the setter calls.
  const QByteArray Expected = "object TSettings\r\n"
                              "  BGChanger = chgDay\r\n"
                              "  Sequence = sqShuffle\r\n"
                              "  TimeInterval = -5\r\n"
                              "  DayInterval = 1000\r\n"
                              "  LastChangeDate = 45000\r\n"
                              "  FavBG = '/p/fav.jpg'\r\n"
                              "  CalStyle = 'Blue'\r\n"
                              "  CalX = 0.500000000000000000\r\n"
                              "  CalY = -0.250000000000000000\r\n"
                              "  CalCustomText = 'Hi'\r\n"
                              "  CalTextOptn = ctCustom\r\n"
                              "  CalOpacity = 0\r\n"
                              "  HotChangeBG = 0\r\n"
                              "  HotFavBG = 24641\r\n"
                              "  HotClearBG = 65535\r\n"
                              "  CurBGFile = '/p/cur.jpg'\r\n"
                              "  AutoChangeBGFile = '/p/auto.jpg'\r\n"
                              "  SkipSize = 0\r\n"
                              "  FirstTimeRunning = False\r\n"
                              "  FirstUseDate = 36526\r\n"
                              "  ChangeCount = 2147483647\r\n"
                              "  RecentBGList.Strings = (\r\n"
                              "    '/p/1.jpg'\r\n"
                              "    '')\r\n"
                              "  RecentListMax = 10\r\n"
                              "  Language = 'Deutsch'\r\n"
                              "  AutoRun = False\r\n"
                              "  AutoExit = True\r\n"
                              "end\r\n";
  QCOMPARE(Bytes(S.SaveToText()), Expected);
  // Values with no text form are left out (they read back as defaults) rather than written
  // in a form that would make the whole file unreadable.
  S.SetCalX(std::numeric_limits<double>::quiet_NaN());
  S.SetCalY(std::numeric_limits<double>::infinity());
  S.SetBGChanger(static_cast<TBGChanger>(9));
  const QByteArray Text = Bytes(S.SaveToText());
  // The bare names are enough for the search: none of them is part of another property's name or
  // of a value set above.
  QVERIFY(!Text.contains("CalX") && !Text.contains("CalY") && !Text.contains("BGChanger"));
}

void TestSettingsWriter::stringParts_data()
{
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<QByteArray>("written");

  // An apostrophe ends the quoted run and is written as code 39. The writer does not double it,
  // though the reader accepts that form too.
  QTest::newRow("apostrophe") << QByteArray("/p/it's.jpg") << QByteArray("'/p/it'#39's.jpg'");
  QTest::newRow("only apostrophes") << QByteArray("''") << QByteArray("#39#39");
  QTest::newRow("control characters")
      << QByteArray("a\tb\r\n\x01") << QByteArray("'a'#9'b'#13#10#1");
  // These bytes are not valid UTF-8. They are neither replaced nor turned into codes.
  QTest::newRow("bytes above 127 as they are")
      << QByteArray("/\xe9t\xe9\x80\xff") << QByteArray("'/\xe9t\xe9\x80\xff'");
  // The longest string that stays beside its name; one character more moves the whole value to
  // lines of its own, as the next row shows.
  QTest::newRow("64 characters stay on the line")
      << Repeat('a', 64) << QByteArray("'" + Repeat('a', 64) + "'");
  // The first part starts on a new line too, so nothing but a blank follows the equals sign. A
  // plus ends each line except the last.
  QTest::newRow("65 characters") << Repeat('a', 65)
                                 << QByteArray("\r\n    '" + Repeat('a', 64) + "' +\r\n    'a'");
  // The slash counts: 1 + 63 characters fill the first line, and 36 of the 99 remain.
  QTest::newRow("100-character path")
      << QByteArray("/" + Repeat('p', 99))
      << QByteArray("\r\n    '/" + Repeat('p', 63) + "' +\r\n    '" + Repeat('p', 36) + "'");
  // The length is an exact multiple of 64. A plus after the second part would promise a string
  // that does not come, which the reader refuses.
  QTest::newRow("128 characters: no empty last part")
      << Repeat('b', 128)
      << QByteArray("\r\n    '" + Repeat('b', 64) + "' +\r\n    '" + Repeat('b', 64) + "'");
  // Each apostrophe counts as one character although #39 takes three. The first line holds 60 + 4
  // = 64, which leaves one apostrophe and the five letters for the second.
  QTest::newRow("codes count as one character")
      << QByteArray(Repeat('c', 60) + "'''''" + Repeat('d', 5))
      << QByteArray("\r\n    '" + Repeat('c', 60) + "'#39#39#39#39 +\r\n    #39'ddddd'");
  QTest::newRow("only codes") << Repeat('\x02', 66)
                              << QByteArray("\r\n    " + QByteArray("#2").repeated(64) +
                                            " +\r\n    #2#2");
}

void TestSettingsWriter::stringParts()
{
  QFETCH(QByteArray, value);
  QFETCH(QByteArray, written);
  TSettings S("");
  S.SetCalStyle(value.toStdString());
  const QByteArray Text = Bytes(S.SaveToText());
  // The neighbouring lines are part of the search, so nothing extra can stand before or after the
  // value. LastChangeDate comes directly before CalStyle because FavBG is empty and left out.
  const QByteArray Line = "  CalStyle = " + written + "\r\n  CalX = ";
  QVERIFY2(Text.contains("  LastChangeDate = 0\r\n" + Line), Text.constData());
}

void TestSettingsWriter::recentListEntries()
{
  TSettings S("");
  // The middle entry has 1 + 69 = 70 characters and is split into 64 and 6.
  S.SetRecentBGList({"/short.jpg", "/" + std::string(69, 'x'), "it's"});
  // A split entry begins with a line that holds only the indent of the list, and its parts are set
  // in two blanks further. Short entries stay on their own line, and the closing bracket follows
  // the last one directly.
  const QByteArray Expected = "  RecentBGList.Strings = (\r\n"
                              "    '/short.jpg'\r\n"
                              "    \r\n"
                              "      '/" +
                              Repeat('x', 63) +
                              "' +\r\n"
                              "      'xxxxxx'\r\n"
                              "    'it'#39's')\r\n"
                              "  RecentListMax = 10\r\n";
  const QByteArray Text = Bytes(S.SaveToText());
  QVERIFY2(Text.contains("  ChangeCount = 0\r\n" + Expected), Text.constData());
}

// A break never falls inside a multi-byte character: every line is valid UTF-8 on its own.
void TestSettingsWriter::utf8NotSplit()
{
  const QByteArray Euro = "\xe2\x82\xac";
  const QByteArray Grin = "\xf0\x9f\x98\x80";
  // The shift moves the three-byte character across the break: with 62 or 63 letters before it, a
  // cut after 64 bytes would fall inside it, with 64 just in front of it, with 65 among the
  // letters.
  for (int Shift = 0; Shift < 4; ++Shift) {
    const QByteArray Value = Repeat('a', 62 + Shift) + Euro + Grin + Repeat('z', 70) + Grin;
    TSettings S("");
    S.SetFavBG(Value.toStdString());
    const QByteArray Text = Bytes(S.SaveToText());
    for (const QByteArray& Line : Text.split('\n')) {
      // A decoder keeps state between calls, so each line gets a new one. Half a character would
      // leave stray continuation bytes on the following line, and those count as an error.
      QStringDecoder Decoder(QStringDecoder::Utf8);
      const QString Decoded = Decoder.decode(Line);
      QVERIFY2(!Decoder.hasError(), Line.constData());
    }
    // Valid lines alone do not prove that the parts join up again, so the value also goes through
    // a file.
    const QString File = FDir.filePath("utf8.cfg");
    TSettings Writer(Std(File));
    Writer.SetFavBG(Value.toStdString());
    Writer.Save();
    QCOMPARE(Bytes(TSettings(Std(File)).FavBG()), Value);
  }
}

void TestSettingsWriter::reals_data()
{
  QTest::addColumn<double>("value");
  QTest::addColumn<QByteArray>("text");

  QTest::newRow("default CalX") << 269.0 / 359.0 << QByteArray("0.749303621169916400");
  QTest::newRow("default CalY") << 21.0 / 269.0 << QByteArray("0.078066914498141270");
  QTest::newRow("zero") << 0.0 << QByteArray("0.000000000000000000");
  // The sign of a negative zero is dropped, and likewise that of a negative number which rounds to
  // zero, such as -1e-30 below.
  QTest::newRow("negative zero") << -0.0 << QByteArray("0.000000000000000000");
  QTest::newRow("half") << 0.5 << QByteArray("0.500000000000000000");
  QTest::newRow("negative") << -0.078125 << QByteArray("-0.078125000000000000");
  QTest::newRow("one") << 1.0 << QByteArray("1.000000000000000000");
  // Sixteen significant digits are used up after nine decimals; the other nine are zeros.
  QTest::newRow("above one") << 1234567.891234567 << QByteArray("1234567.891234567000000000");
  QTest::newRow("negative above one") << -2.5 << QByteArray("-2.500000000000000000");
  // The number has 17 significant digits. Rounding to 16 carries through all the nines into the
  // digit before the point.
  QTest::newRow("rounds up to two") << 1.9999999999999996 << QByteArray("2.000000000000000000");
  QTest::newRow("largest below one")
      << 0.99999999999999988898 << QByteArray("0.999999999999999900");
  QTest::newRow("one third") << 1.0 / 3.0 << QByteArray("0.333333333333333300");
  // Two limits apply, 16 significant digits and 18 decimals, and the tighter one wins. Four
  // leading zeros leave room for 14 digits here, so the last ones round to 35.
  QTest::newRow("small: 18 decimals bind")
      << 1.2345678901234567e-5 << QByteArray("0.000012345678901235");
  QTest::newRow("below the last decimal") << 4e-19 << QByteArray("0.000000000000000000");
  // 6e-19 is more than half of the last decimal, 1e-18, and rounds up; 4e-19 above is less and
  // vanishes.
  QTest::newRow("rounds to the last decimal") << 6e-19 << QByteArray("0.000000000000000001");
  QTest::newRow("tiny negative") << -1e-30 << QByteArray("0.000000000000000000");
  // Large numbers are written out in full, never with an exponent.
  QTest::newRow("large") << 1e20 << QByteArray("100000000000000000000.000000000000000000");
}

void TestSettingsWriter::reals()
{
  QFETCH(double, value);
  QFETCH(QByteArray, text);
  QCOMPARE(Bytes(TObjectTextWriter::FormatReal(value)), text);
  // Read back, the text is the same again (a value that rounds to zero reads back as zero).
  if (text.count('0') + text.count('.') + text.count('-') == text.size())
    return;
  // Texts are compared, not doubles, because rounding may change the number: 1.9999999999999996 is
  // written as 2 and comes back as 2. The text must be stable from the first writing on.
  TSettings S("");
  S.SetCalX(value);
  TSettings Back("");
  Back.LoadFromText(S.SaveToText());
  QCOMPARE(Bytes(Back.SaveToText()), Bytes(S.SaveToText()));
}

void TestSettingsWriter::failedSave()
{
  // Into a folder that does not exist: nothing is created, nothing is thrown.
  TSettings Missing(Std(FDir.filePath("none/settings.cfg")));
  // Save gives nothing back that is checked here; an exception would fail the test by itself.
  Missing.Save();
  QVERIFY(!QFile::exists(FDir.filePath("none")));
  // Over a folder of the same name: the folder stays as it was.
  QVERIFY(QDir(FDir.path()).mkpath("dir.cfg"));
  TSettings Over(Std(FDir.filePath("dir.cfg")));
  // Making the object has already tried to read the folder as a file, which must not fail either.
  Over.Save();
  QVERIFY(QFileInfo(FDir.filePath("dir.cfg")).isDir());
  // A file's permissions stay as they were.
  const QString File = FDir.filePath("perm.cfg");
  WriteBytes(File, "object TSettings\r\nend\r\n");
  // Reading by the group is added so that the set differs from an owner-only one. A save that puts
  // a new file in the old one's place has to carry it over.
  const auto Mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  QVERIFY(QFile::setPermissions(File, Mode));
  TSettings Kept(Std(File));
  Kept.Save();
  // Qt also reports what the current user may do, in the bits 0x0700. They were not part of Mode,
  // so the mask takes them out before the comparison.
  const auto NotUser = QFileDevice::Permissions::fromInt(0x7077);
  QCOMPARE(QFileInfo(File).permissions() & NotUser, Mode);
  // The file held no property before, so the full default text proves that the save took place and
  // was not skipped to spare the permissions.
  QCOMPARE(ReadBytes(File), DefaultHead + DefaultCal + DefaultTail);
}

// The monitor properties, the fourth hot key, the command after a change, shuffle without
// repeats and the lock screen came after the design's: left out at their
// defaults, written after every other property otherwise (a reader that stops at an unknown name
// keeps all the others), and read back.
void TestSettingsWriter::monitorPropertiesLast()
{
  TSettings S("");
  // Makes the last of the ordinary properties differ from its default, so that its line can be
  // told from an unread one further down.
  S.SetAutoExit(true);
  QVERIFY(!Bytes(S.SaveToText()).contains("Monitor"));
  // "Shuffle" stands for both properties that begin with it. The search works only while Sequence
  // has its default, since sqShuffle would match as well.
  for (const char* Name : {"HotPreviousBG", "AfterChange", "Shuffle", "LockScreen"})
    QVERIFY(!Bytes(S.SaveToText()).contains(Name));
  S.SetMonitorMode(mmEach);
  S.SetMatchOrientation(false);
  S.SetMonitorBGFiles({"/p/left.jpg", "/p/right.png"});
  // 0x8078 is 32888, the number expected in the text; hot keys are written in decimal.
  S.SetHotPreviousBG(0x8078);
  S.SetAfterChangeCommand("wal -i %f");
  S.SetShuffleNoRepeat(true);
  S.SetShuffleSeed(77);
  S.SetSetLockScreen(true);
  const QByteArray Text = Bytes(S.SaveToText());
  // Comparing the end of the text fixes the order and also shows that no other line comes between
  // AutoExit and "end".
  QVERIFY(Text.endsWith("  AutoExit = True\r\n"
                        "  MonitorMode = mmEach\r\n"
                        "  MatchOrientation = False\r\n"
                        "  MonitorBGFiles.Strings = (\r\n"
                        "    '/p/left.jpg'\r\n"
                        "    '/p/right.png')\r\n"
                        "  HotPreviousBG = 32888\r\n"
                        "  AfterChangeCommand = 'wal -i %f'\r\n"
                        "  ShuffleNoRepeat = True\r\n"
                        "  ShuffleSeed = 77\r\n"
                        "  SetLockScreen = True\r\n"
                        "end\r\n"));
  TSettings Back("");
  Back.LoadFromText(Text.toStdString());
  QCOMPARE(Back.MonitorMode(), mmEach);
  QVERIFY(!Back.MatchOrientation());
  // The extra brackets keep the macro from taking the comma between the two paths as the start of
  // another argument.
  QCOMPARE(Back.MonitorBGFiles(), (std::vector<std::string>{"/p/left.jpg", "/p/right.png"}));
  // True is not the default, so the ordinary lines before the later ones were applied as well.
  QVERIFY(Back.AutoExit());
  QCOMPARE(Back.HotPreviousBG(), TShortCut(0x8078));
  QCOMPARE(Back.AfterChangeCommand(), std::string("wal -i %f"));
  QVERIFY(Back.ShuffleNoRepeat() && Back.SetLockScreen());
  // The cast gives both sides the same type, as QCOMPARE requires.
  QCOMPARE(Back.ShuffleSeed(), uint32_t(77));
}

// This file has a main function of its own, as the reader's tests do, so the two build as separate
// programs.
QTEST_GUILESS_MAIN(TestSettingsWriter)
#include "TestSettingsWriter.moc"
