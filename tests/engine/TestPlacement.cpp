// The automatic position rules and the rectangles of the drawing rules, including the cases on
// the edge of a rule that extended precision decides.

#include "engine/ChangeBG.h"
#include "engine/Class_Extended.h"
#include "engine/Placement.h"

#include <QRandomGenerator>
#include <QtTest>
#include <limits>

// Checks the placement arithmetic against results worked out by hand. A stored position is first
// turned by ConcreteRule into a definite drawing rule, and PlacedRect turns that rule into a
// rectangle, so the automatic table checks both steps in a row while the explicit one checks only
// the second. The remaining tests cover the rounding, the handling of unknown stored values and
// the integer emulation that decides the borderline cases. Each _data method fills the table that
// the test of the same name fetches row by row, and TBGPos has to be a metatype to serve as a
// column.
Q_DECLARE_METATYPE(TBGPos)

class TestPlacement : public QObject {
  Q_OBJECT
private slots:
  void automaticRule_data();
  void automaticRule();
  void explicitRules_data();
  void explicitRules();
  void roundHalfToEven_data();
  void roundHalfToEven();
  void damagedPositionDrawsAuto();
  void emulationMatchesNativeExtended();
};

// The aspect measure is height over width, compared with the desktop's 1024/1280 = 0.8. A
// difference below 0.1 stretches: 1024x768 gives 0.75, off by 0.05. Otherwise the picture is
// fitted: 1920x1080 gives 0.5625, so it fills the width and is 720 high, with (1024 - 720) / 2 =
// 152 above it.
void TestPlacement::automaticRule_data()
{
  QTest::addColumn<int>("Position");
  QTest::addColumn<QSize>("Desk");
  QTest::addColumn<QSize>("Picture");
  QTest::addColumn<TBGPos>("Rule");
  QTest::addColumn<QRect>("Placed");
  const QSize D(1280, 1024);
  QTest::newRow("4:3 stretched") << 0 << D << QSize(1024, 768) << bpStretch
                                 << QRect(0, 0, 1280, 1024);
  QTest::newRow("16:9 fit width") << 0 << D << QSize(1920, 1080) << bpFitWidth
                                  << QRect(0, 152, 1280, 720);
  QTest::newRow("portrait fit height")
      << 0 << D << QSize(768, 1024) << bpFitHeight << QRect(256, 0, 768, 1024);
  // The height is 100 * 1280 / 700 = 182.86, rounded to 183, and the offset (1024 - 183) / 2 =
  // 420.5 is cut to 420, so sizes round but offsets truncate.
  QTest::newRow("banner fit width")
      << 0 << D << QSize(700, 100) << bpFitWidth << QRect(0, 420, 1280, 183);
  QTest::newRow("small centred") << 0 << D << QSize(600, 500) << bpCenter
                                 << QRect(340, 262, 600, 500);
  QTest::newRow("tiny tiled") << 0 << D << QSize(300, 300) << bpTile << QRect(0, 0, 300, 300);
  // The 64-bit mantissa nearest 0.3 lies slightly above 0.3. Multiplied by 1280 and rounded again
  // it is exactly 384, and since the comparison is strict, a width of 384 is not tiled.
  QTest::newRow("384 not below 0.3x1280")
      << 0 << D << QSize(384, 300) << bpCenter << QRect(448, 362, 384, 300);
  QTest::newRow("383 tiled") << 0 << D << QSize(383, 300) << bpTile << QRect(0, 0, 383, 300);
  // Here the same constant times 800 rounds to just above 240, so 240 counts as smaller and is
  // tiled, although 0.3 * 800 is 240 on paper. Exact arithmetic would break this row.
  QTest::newRow("240 below 0.3x800")
      << 0 << QSize(800, 600) << QSize(240, 170) << bpTile << QRect(0, 0, 240, 170);
  QTest::newRow("exact half centred")
      << 0 << D << QSize(640, 512) << bpCenter << QRect(320, 256, 640, 512);
  // 1150/1280 - 0.8 = 0.0984, still under 0.1.
  QTest::newRow("ratio just under 0.1")
      << 0 << D << QSize(1280, 1150) << bpStretch << QRect(0, 0, 1280, 1024);
  // 1400/1500 - 0.8 = 0.133 is past the limit. The width is 1500 * 1024 / 1400 = 1097.14, rounded
  // to 1097, and the offset 91.5 is cut to 91.
  QTest::newRow("1500x1400 fit height")
      << 0 << D << QSize(1500, 1400) << bpFitHeight << QRect(91, 0, 1097, 1024);
  QTest::newRow("equal ratio auto")
      << 0 << QSize(1024, 768) << QSize(1600, 1200) << bpStretch << QRect(0, 0, 1024, 768);
  // With equal shapes both fits give the same rectangle; this row pins the tie to fit height.
  QTest::newRow("equal ratio auto-fit")
      << 1 << QSize(1024, 768) << QSize(1600, 1200) << bpFitHeight << QRect(0, 0, 1024, 768);
  QTest::newRow("auto-fit wide") << 1 << D << QSize(2000, 1000) << bpFitWidth
                                 << QRect(0, 192, 1280, 640);
  // Blurred fill places the picture as Auto-fit; with nothing left to fill it is Auto-fit.
  QTest::newRow("blurred fill portrait")
      << 7 << D << QSize(768, 1024) << bpBlurFill << QRect(256, 0, 768, 1024);
  QTest::newRow("blurred fill wide")
      << 7 << D << QSize(2000, 1000) << bpBlurFill << QRect(0, 192, 1280, 640);
  QTest::newRow("blurred fill, desktop's shape")
      << 7 << QSize(1024, 768) << QSize(1600, 1200) << bpFitHeight << QRect(0, 0, 1024, 768);
  // The tiling limit for small pictures does not apply to this position: 100x50 is enlarged to
  // 1280x640.
  QTest::newRow("blurred fill, tiny picture")
      << 7 << D << QSize(100, 50) << bpBlurFill << QRect(0, 192, 1280, 640);
}

void TestPlacement::automaticRule()
{
  QFETCH(int, Position);
  QFETCH(QSize, Desk);
  QFETCH(QSize, Picture);
  QFETCH(TBGPos, Rule);
  QFETCH(QRect, Placed);
  const TBGPos Got = ConcreteRule(static_cast<TBGPos>(Position), Picture.width(), Picture.height(),
                                  Desk.width(), Desk.height());
  QCOMPARE(RuleName(Got), RuleName(Rule));
  QCOMPARE(PlacedRect(Got, Picture.width(), Picture.height(), Desk.width(), Desk.height()), Placed);
}

void TestPlacement::explicitRules_data()
{
  QTest::addColumn<TBGPos>("Rule");
  QTest::addColumn<QSize>("Picture");
  QTest::addColumn<QRect>("Placed");
  QTest::newRow("centre larger than desktop")
      << bpCenter << QSize(1501, 1100) << QRect(-110, -38, 1501, 1100);
  // 1001 * 1024 / 2048 = 500.5 becomes 500, not 501.
  QTest::newRow("half rounds to even")
      << bpFitHeight << QSize(1001, 2048) << QRect(390, 0, 500, 1024);
  QTest::newRow("fit height wider than desktop")
      << bpFitHeight << QSize(4000, 1000) << QRect(-1408, 0, 4096, 1024);
  QTest::newRow("fit width of a tall picture")
      << bpFitWidth << QSize(100, 1000) << QRect(0, -5888, 1280, 12800);
  // (1280 - 1283) / 2 = -1.5 must give -1. A shift or a floor would give -2 and move the picture
  // by a pixel.
  QTest::newRow("negative offset truncates")
      << bpCenter << QSize(1283, 1027) << QRect(-1, -1, 1283, 1027);
}

void TestPlacement::explicitRules()
{
  QFETCH(TBGPos, Rule);
  QFETCH(QSize, Picture);
  QFETCH(QRect, Placed);
  QCOMPARE(PlacedRect(Rule, Picture.width(), Picture.height(), 1280, 1024), Placed);
}

void TestPlacement::roundHalfToEven_data()
{
  QTest::addColumn<int>("Size");
  QTest::addColumn<double>("Fraction");
  QTest::addColumn<int>("Rounded");
  QTest::newRow("1280 x 0.5") << 1280 << 0.5 << 640;
  QTest::newRow("100.5 down to even") << 201 << 0.5 << 100;
  QTest::newRow("101.5 up to even") << 203 << 0.5 << 102;
  QTest::newRow("preview x") << 453 << 0.2 << 91;
  QTest::newRow("preview y") << 101 << 0.1 << 10;
  QTest::newRow("negative half") << 5 << -0.5 << -2;
  // A product too large for an int is clamped to 2^30 instead of being converted.
  QTest::newRow("far outside") << 1000 << 1e300 << (1 << 30);
}

void TestPlacement::roundHalfToEven()
{
  QFETCH(int, Size);
  QFETCH(double, Fraction);
  QFETCH(int, Rounded);
  QCOMPARE(RoundedFraction(Size, Fraction), Rounded);
}

// Both entry points are covered: ValidPosition maps an unknown number to bpAuto, and ConcreteRule
// given an unknown value directly still decides as automatic, so 300x300 is tiled because 300 is
// below 384.
void TestPlacement::damagedPositionDrawsAuto()
{
  QCOMPARE(ValidPosition(7), bpBlurFill); // the last known one
  for (int Stored : {8, 100, 255, -1})
    QCOMPARE(ValidPosition(Stored), bpAuto);
  QCOMPARE(ConcreteRule(static_cast<TBGPos>(200), 300, 300, 1280, 1024), bpTile);
}

// Where the compiler's long double is the 80-bit type, the integer emulation must agree with it
// on every decision and every rounded size.
void TestPlacement::emulationMatchesNativeExtended()
{
  if (std::numeric_limits<long double>::digits != 64)
    QSKIP("long double is not the 80-bit extended type here");
  // The fixed seed repeats the same cases on each run, so a failure can be reproduced.
  QRandomGenerator Rng(20240305);
  const long double C3 = 0.3L, C1 = 0.1L;
  QCOMPARE(TExtended::PointThree().ToLongDouble(), C3);
  QCOMPARE(TExtended::PointOne().ToLongDouble(), C1);
  for (int n = 0; n < 200000; ++n) {
    // Small ranges make ties and exact boundaries common.
    const int Range = n % 2 ? 40 : 5000;
    const int SW = Rng.bounded(1, Range), SH = Rng.bounded(1, Range);
    // A desktop width that is a multiple of ten makes 0.3 * DW a whole number, which SW can then
    // hit exactly.
    const int DW = 10 * Rng.bounded(1, Range / 4), DH = Rng.bounded(1, Range);
    volatile long double A = SW, B = SH, W = DW, H = DH;
    const bool Tile = A < C3 * W;
    QCOMPARE(TExtended::FromInt(SW) < TExtended::PointThree().Times(DW), Tile);
    const long double Diff = B / A - H / W;
    const bool Stretch = (Diff < 0 ? -Diff : Diff) < C1;
    QCOMPARE(TExtended::Quotient(SH, SW).AbsDiff(TExtended::Quotient(DH, DW)) <
                 TExtended::PointOne(),
             Stretch);
    // The division comes first and is rounded before the multiplication. The emulation must keep
    // this order, since H * A / B can round differently.
    const long double Width = (H / B) * A;
    QCOMPARE(TExtended::Quotient(DH, SH).Times(SW).Round(), std::llrint(Width));
    const double F = Rng.generateDouble();
    const long double Product = static_cast<long double>(DW) * F;
    QCOMPARE(TExtended::FromDouble(F).Times(DW).Round(), std::llrint(Product));
  }
}

QTEST_APPLESS_MAIN(TestPlacement)
#include "TestPlacement.moc"
