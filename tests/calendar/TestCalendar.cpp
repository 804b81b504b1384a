// Calendar style files (byte layout, failures) and the day stamp: date texts, text items, the
// blend arithmetic, its placement, clipping and the transparent colour.

#include "calendar/Class_Calendar.h"
#include "common/FixedToday.h"
#include "core/Common.h"
#include "engine/BmpCodec.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Red and blue are both FF, so this value reads the same in either byte order; it equals the
// qRgb(255, 0, 255) pixel of StylePicture.
constexpr uint32_t Magenta = 0xFF00FF; // 0x00BBGGRR

// Items far outside the picture draw nothing, so the blend can be checked exactly.
TCalHeader QuietHeader()
{
  TCalHeader H;
  for (TCalTextItem* I : {&H.DayItem, &H.MonthItem, &H.TextItem}) {
    // The widest target here is 453 pixels, so day, month and text all start beyond its right
    // edge.
    I->X = 100000;
    I->FontName = "DejaVu Sans";
    I->FontSize = 10;
  }
  H.TransparentColor = Magenta;
  return H;
}

// 4 x 3 with one transparent pixel at (1, 1).
QImage StylePicture()
{
  QImage Img(4, 3, QImage::Format_RGB888);
  // Red runs 0, 60, 120, 180 and green is at least 100, so no pixel is magenta by chance and only
  // the one set below is transparent.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      Img.setPixel(x, y, qRgb(60 * x, 100 + 50 * y, 255 - 20 * x));
  Img.setPixel(1, 1, qRgb(255, 0, 255));
  return Img;
}

// Returns the path even when the file could not be written; the calendar's reader then reports the
// failure. The file is closed on return, so its bytes are on disk before a calendar opens it.
std::string Save(const QString& Path, const QByteArray& Bytes)
{
  QFile F(Path);
  if (F.open(QIODevice::WriteOnly))
    F.write(Bytes);
  return Path.toStdString();
}

QByteArray StyleBytes(const TCalHeader& H, const QImage& Picture)
{
  const std::string S = TCalendar::StyleFileBytes(H, WriteBmp(Picture));
  // The size is passed along because the bytes contain zeros, at which a plain C string would end.
  return QByteArray(S.data(), qsizetype(S.size()));
}

// The expected blend, worked out apart from TCalendar::MixChannel. The division drops the
// fraction: 50 over 100 at opacity 200 gives (100 * 55 + 50 * 200) / 255 = 15500 / 255, so 60.
int Mix(int S, int T, int O)
{
  return (T * (255 - O) + S * O) / 255;
}
} // namespace

// QtTest calls initTestCase first, then the slots in the order declared; a slot with a "_data"
// partner runs once for each row of it.
class TestCalendar : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void dateTexts_data();
  void dateTexts();
  void mixChannel_data();
  void mixChannel();
  void blendPlacementAndClipping_data();
  void blendPlacementAndClipping();
  void textInTransparentColourIsInvisible();
  void textItemsFollowTheirPlace();
  void fileLayout();
  void readerFailures_data();
  void readerFailures();
  void pipeAsStyleIsRefused();

private:
  // Shared by all tests and removed with the object. Files saved again under the same name are
  // overwritten.
  QTemporaryDir Dir;
};

void TestCalendar::initTestCase()
{
  QVERIFY(Dir.isValid());
  // The expected month and weekday names are English, whatever the machine's own locale is.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestCalendar::dateTexts_data()
{
  QTest::addColumn<QDate>("Date");
  QTest::addColumn<QString>("Day");
  QTest::addColumn<QString>("Month");
  QTest::newRow("5 March 2024") << QDate(2024, 3, 5) << "05"
                                << "Mar 2024 (Tue)";
  QTest::newRow("last day of 1999") << QDate(1999, 12, 31) << "31"
                                    << "Dec 1999 (Fri)";
  QTest::newRow("leap day") << QDate(2028, 2, 29) << "29"
                            << "Feb 2028 (Tue)";
}

void TestCalendar::dateTexts()
{
  QFETCH(QDate, Date);
  QFETCH(QString, Day);
  QFETCH(QString, Month);
  const int N = DayNumberOf(Date.year(), Date.month(), Date.day());
  QCOMPARE(QString::fromStdString(TCalendar::DayText(N)), Day);
  QCOMPARE(QString::fromStdString(TCalendar::MonthText(N)), Month);
}

void TestCalendar::mixChannel_data()
{
  QTest::addColumn<int>("Style");
  QTest::addColumn<int>("Target");
  QTest::addColumn<int>("Opacity");
  QTest::addColumn<int>("Result");
  // 255 * 128 / 255 is 128, while the next row leaves 255 * 127 / 255 = 127 of the white.
  QTest::newRow("half over black") << 255 << 0 << 128 << 128;
  QTest::newRow("black over white") << 0 << 255 << 128 << 127;
  QTest::newRow("200 of 50 over 100") << 50 << 100 << 200 << 60;
  QTest::newRow("opaque copies") << 17 << 230 << 255 << 17;
  QTest::newRow("invisible keeps") << 17 << 230 << 0 << 230;
}

void TestCalendar::mixChannel()
{
  QFETCH(int, Style);
  QFETCH(int, Target);
  QFETCH(int, Opacity);
  QFETCH(int, Result);
  QCOMPARE(TCalendar::MixChannel(Style, Target, Opacity), Result);
}

void TestCalendar::blendPlacementAndClipping_data()
{
  QTest::addColumn<QSize>("TargetSize");
  QTest::addColumn<double>("X");
  QTest::addColumn<double>("Y");
  QTest::addColumn<int>("Opacity");
  QTest::addColumn<int>("Format");
  QTest::addColumn<QPoint>("Corner");
  // The corner is the rounded product of size and position: 453 * 0.2 = 90.6 gives 91, and 101 *
  // 0.1 = 10.1 gives 10.
  QTest::newRow("preview") << QSize(453, 101) << 0.2 << 0.1 << 200 << int(QImage::Format_RGB888)
                           << QPoint(91, 10);
  // A half goes to the even neighbour: 201 * 0.5 = 100.5 gives 100, and 203 * 0.5 = 101.5 in the
  // next row gives 102. Plain rounding up would fail here.
  QTest::newRow("100.5 to 100") << QSize(201, 8) << 0.5 << 0.0 << 128 << int(QImage::Format_RGB32)
                                << QPoint(100, 0);
  QTest::newRow("101.5 to 102") << QSize(203, 8) << 0.5 << 0.0 << 255 << int(QImage::Format_RGB888)
                                << QPoint(102, 0);
  // Only two columns and one row of the 4 x 3 style fit on the target from (8, 9).
  QTest::newRow("cut at right and bottom")
      << QSize(10, 10) << 0.8 << 0.9 << 255 << int(QImage::Format_RGB888) << QPoint(8, 9);
  // The style's columns 2 and 3 and rows 1 and 2 stay visible, in the target's top left corner.
  QTest::newRow("cut at left and top")
      << QSize(10, 10) << -0.2 << -0.1 << 90 << int(QImage::Format_RGB32) << QPoint(-2, -1);
  QTest::newRow("wholly outside") << QSize(10, 10) << 3.0 << 0.0 << 255
                                  << int(QImage::Format_RGB888) << QPoint(30, 0);
  // 300 must act as 255 and, in the next row, -9 as 0, which leaves the target unchanged.
  QTest::newRow("opacity above range")
      << QSize(6, 6) << 0.0 << 0.0 << 300 << int(QImage::Format_RGB888) << QPoint(0, 0);
  QTest::newRow("opacity below range")
      << QSize(6, 6) << 0.0 << 0.0 << -9 << int(QImage::Format_RGB32) << QPoint(0, 0);
}

void TestCalendar::blendPlacementAndClipping()
{
  QFETCH(QSize, TargetSize);
  QFETCH(double, X);
  QFETCH(double, Y);
  QFETCH(int, Opacity);
  QFETCH(int, Format);
  QFETCH(QPoint, Corner);
  const QImage Style = StylePicture();
  TCalendar Cal(Save(Dir.path() + "/Blue Leaf.cal", StyleBytes(QuietHeader(), Style)));
  // The name is the file name without its folder and ".cal".
  QCOMPARE(QString::fromStdString(Cal.Name()), QString("Blue Leaf"));
  QImage Target(TargetSize, static_cast<QImage::Format>(Format));
  for (int y = 0; y < Target.height(); ++y)
    for (int x = 0; x < Target.width(); ++x)
      Target.setPixel(x, y, qRgb((7 * x) & 255, (13 * y) & 255, 99));
  // QImage shares pixels until one side is written to, so this copy keeps the state before Draw.
  const QImage Before = Target;
  Cal.Draw(Target, "ignored", X, Y, Opacity);
  const int O = std::clamp(Opacity, 0, 255);
  for (int y = 0; y < Target.height(); ++y)
    for (int x = 0; x < Target.width(); ++x) {
      // The target pixel's place within the style. Outside the style, and at its transparent pixel
      // (1, 1), the target must keep its colour.
      const QPoint S(x - Corner.x(), y - Corner.y());
      const QRgb T = Before.pixel(x, y);
      QRgb Want = T;
      if (Style.rect().contains(S) && S != QPoint(1, 1)) {
        const QRgb P = Style.pixel(S);
        Want = qRgb(Mix(qRed(P), qRed(T), O), Mix(qGreen(P), qGreen(T), O),
                    Mix(qBlue(P), qBlue(T), O));
      }
      QCOMPARE(Target.pixel(x, y), Want);
    }
}

// Draws the day in exactly the transparent colour, then in one a single step darker in each
// channel. In the first case the target shows through the glyphs, so transparency must be decided
// after the text is on the leaf.
void TestCalendar::textInTransparentColourIsInvisible()
{
  QImage Leaf(80, 40, QImage::Format_RGB888);
  Leaf.fill(Qt::black);
  for (uint32_t TextColour : {0xFFFFFFu, 0xFEFEFEu}) {
    TCalHeader H = QuietHeader();
    // The leaf is black, so only text pixels can match this colour.
    H.TransparentColor = 0xFFFFFF;
    H.DayItem.X = 4;
    H.DayItem.Y = 2;
    H.DayItem.FontSize = 22;
    H.DayItem.Bold = true;
    H.DayItem.Color = TextColour;
    const TCalendar Cal(Save(Dir.path() + "/white.cal", StyleBytes(H, Leaf)));
    QImage Target(80, 40, QImage::Format_RGB32);
    Target.fill(Qt::red);
    Cal.Draw(Target, {}, 0, 0, 255);
    int Red = 0, Black = 0, Other = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x) {
        const QRgb P = Target.pixel(x, y);
        (P == qRgb(255, 0, 0) ? Red : P == qRgb(0, 0, 0) ? Black : Other)++;
      }
    // The target has 80 * 40 = 3200 pixels; the day's glyphs cover only part of them.
    QVERIFY(Black > 1000); // the leaf itself
    QVERIFY(Other > 0);    // glyph edges blend with the leaf
    // Smoothed edge pixels are not exactly white and therefore blend, so only the cores stay red.
    // With 0xFEFEFE nothing matches and no red may remain.
    if (TextColour == 0xFFFFFF)
      QVERIFY2(Red > 30, "the glyphs' cores keep the target's colour");
    else
      QCOMPARE(Red, 0);
  }
}

void TestCalendar::textItemsFollowTheirPlace()
{
  const TFixedToday Today(DayNumberOf(2024, 3, 5));
  QImage Leaf(120, 60, QImage::Format_RGB888);
  Leaf.fill(Qt::white);
  TCalHeader H = QuietHeader();
  H.TextItem = {10, 30, "DejaVu Sans", 12, false, true, 0x0000FF};
  const TCalendar Cal(Save(Dir.path() + "/text.cal", StyleBytes(H, Leaf)));
  // Gives the smallest rectangle round all pixels that are not white, or a null one when there are
  // none. Leaf and target are both white, so only text can leave a mark.
  const auto Inked = [&](const std::string& Text) {
    QImage T(120, 60, QImage::Format_RGB888);
    T.fill(Qt::white);
    Cal.Draw(T, Text, 0, 0, 255);
    QRect Box;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x)
        if (T.pixel(x, y) != qRgb(255, 255, 255))
          Box |= QRect(x, y, 1, 1);
    return Box;
  };
  // This also shows that the day and month items leave no mark, so the next box belongs to the
  // text alone.
  QVERIFY(Inked({}).isNull());
  const QRect Box = Inked("Sunset");
  QVERIFY(!Box.isNull());
  // The item's place is (10, 30); the margins allow for the blank space between it and the first
  // ink of a glyph.
  QVERIFY(Box.left() >= 10 && Box.left() <= 13);
  QVERIFY(Box.top() >= 30 && Box.top() <= 36);
  QVERIFY(Box.height() <= 18); // 12 pt at 96 dpi is 16 pixels
}

void TestCalendar::fileLayout()
{
  // Fields at their documented offsets, written by hand.
  QByteArray B(3448, '\0');
  // Writes the lowest byte first: 0x00332211 becomes 11 22 33 00.
  const auto Int = [&](int At, uint32_t V) {
    for (int i = 0; i < 4; ++i)
      B[At + i] = char((V >> (8 * i)) & 255);
  };
  // A string is one length byte followed by its characters without a terminator, so it holds at
  // most 255. As many bytes are replaced as inserted, which keeps the later offsets in place.
  const auto Str = [&](int At, const QByteArray& S) {
    B[At] = char(S.size());
    B.replace(At + 1, S.size(), S);
  };
  Int(0, 12);
  Int(4, 34);
  Str(8, "DejaVu Serif");
  Int(264, 40);
  B[268] = 1;
  Int(272, 0x00332211);
  // The second item starts at 800, the third at 1600, each with the same inner offsets. The
  // negative value checks that positions are read as signed.
  Int(800, uint32_t(-5));
  Int(804, 7);
  Str(808, "Mono");
  B[800 + 269] = 1;
  Str(1608, "Sans");
  Int(2400, Magenta);
  Str(2404, "A leaf");
  Int(2660, 45000);
  Str(2664, "  remark  ");
  const std::string Bmp = WriteBmp(StylePicture());
  // The picture's size is the last header field; the picture itself starts at 3448.
  Int(3444, uint32_t(Bmp.size()));
  const QByteArray Hand = B + QByteArray(Bmp.data(), qsizetype(Bmp.size()));
  // The size field, not the end of the file, says where the picture stops. The two dots in the
  // name check that only the last suffix is cut off.
  const TCalendar Cal(Save(Dir.path() + "/my.style.cal", Hand + "trailing bytes are ignored"));
  const TCalHeader& H = Cal.Header();
  QCOMPARE(H.DayItem.X, 12);
  QCOMPARE(H.DayItem.Y, 34);
  QCOMPARE(H.DayItem.FontName, std::string("DejaVu Serif"));
  QCOMPARE(H.DayItem.FontSize, 40);
  QVERIFY(H.DayItem.Bold && !H.DayItem.Italic);
  QCOMPARE(H.DayItem.Color, 0x00332211u);
  QCOMPARE(H.MonthItem.X, -5);
  QVERIFY(!H.MonthItem.Bold && H.MonthItem.Italic);
  QCOMPARE(H.MonthItem.FontName, std::string("Mono"));
  QCOMPARE(H.TextItem.FontName, std::string("Sans"));
  QCOMPARE(H.TransparentColor, Magenta);
  QCOMPARE(Cal.InfoText(), std::string("A leaf"));
  QCOMPARE(Cal.InfoDate(), 45000);
  QCOMPARE(Cal.InfoRemark(), std::string("  remark  "));
  QCOMPARE(Cal.Name(), std::string("my.style"));
  QCOMPARE(Cal.StyleImage().size(), QSize(4, 3));
  // The writer used by the style tool lays out the same bytes.
  const std::string Written = TCalendar::StyleFileBytes(H, Bmp);
  // Bytes that belong to no field are zero in the hand-made header, so the writer must leave them
  // zero too.
  QCOMPARE(QByteArray(Written.data(), qsizetype(Written.size())), Hand);
}

void TestCalendar::readerFailures_data()
{
  QTest::addColumn<QByteArray>("Bytes");
  // Most rows are this valid file with one thing broken, so that a refusal has one cause.
  const QByteArray Good = StyleBytes(QuietHeader(), StylePicture());
  QByteArray ZeroSize = Good.left(3448);
  ZeroSize[3444] = ZeroSize[3445] = ZeroSize[3446] = ZeroSize[3447] = 0;
  QByteArray Negative = Good;
  // The highest byte of the size field; 0x80 sets the sign bit.
  Negative[3447] = '\x80';
  QByteArray Damaged = Good;
  Damaged[3448] = 'X'; // not "BM"
  // Ends just before the size field.
  QTest::newRow("header only") << Good.left(3444);
  QTest::newRow("no image") << ZeroSize;
  QTest::newRow("image size beyond the file") << Good.left(Good.size() - 1);
  QTest::newRow("negative image size") << Negative;
  QTest::newRow("image not a bitmap") << Damaged;
  QTest::newRow("empty") << QByteArray();
  // Run-length codes that end every row at once, declaring 6000 x 6000: above what one decoded
  // picture may take.
  QByteArray Rle =
      QByteArray::fromHex("424d00000000000000003e000000280000007017000070170000010008000100"
                          "0000000000000000000000000000020000000000000000000000ffffff00");
  for (int y = 0; y < 5999; ++y)
    Rle += QByteArray("\0\0", 2);
  // 5999 end-of-row codes and this end-of-picture code make 6000 rows: about 162 KB of file
  // declares 36 million pixels.
  Rle += QByteArray("\0\1", 2) + QByteArray(150000, '\0');
  const std::string R(Rle.constData(), size_t(Rle.size()));
  const std::string Huge = TCalendar::StyleFileBytes(QuietHeader(), R);
  QTest::newRow("bitmap above the memory budget")
      << QByteArray(Huge.data(), qsizetype(Huge.size()));
}

void TestCalendar::readerFailures()
{
  QFETCH(QByteArray, Bytes);
  const std::string Bad = Save(Dir.path() + "/bad.cal", Bytes);
  // The braces matter: as a statement, TCalendar(Bad) would declare a variable called Bad instead
  // of opening the file.
  QVERIFY_THROWS_EXCEPTION(ECalendarError, TCalendar{Bad});
  QVERIFY_THROWS_EXCEPTION(ECalendarError, TCalendar{Bad + ".missing"});
  QVERIFY_THROWS_EXCEPTION(ECalendarError, TCalendar{Dir.path().toStdString()});
  // A failed reload leaves no name behind.
  TCalendar Cal(Save(Dir.path() + "/good.cal", StyleBytes(QuietHeader(), StylePicture())));
  // The name must be set first, or the check after the failed reload would prove nothing.
  QCOMPARE(Cal.Name(), std::string("good"));
  QVERIFY_THROWS_EXCEPTION(ECalendarError, Cal.LoadFromFile(Bad));
  QVERIFY(Cal.Name().empty());
}

void TestCalendar::pipeAsStyleIsRefused()
{
  // Opening a pipe for reading waits for a writer; the style must be refused at once.
  const QString Pipe = Dir.path() + "/pipe.cal";
  // Needs the mkfifo program; the test fails where it cannot be run.
  QCOMPARE(QProcess::execute("mkfifo", {Pipe}), 0);
  // Nothing ever writes to this pipe, so a reader that simply opened it would hang the test.
  QVERIFY_THROWS_EXCEPTION(ECalendarError, TCalendar{Pipe.toStdString()});
}

// Drawing text needs the application object this creates. The class is declared in a .cpp file, so
// its moc output has to be included below.
QTEST_MAIN(TestCalendar)
#include "TestCalendar.moc"
