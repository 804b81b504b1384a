// The drawing rules on small bitmaps, pixel by pixel: fill, offsets, clipping, tiling, area
// averaging when shrinking and interpolation when enlarging.

#include "engine/ChangeBG.h"
#include "platform/fake/FakePlatform.h"

#include <QtTest>

namespace {
// The three channels differ, so a swap of red and blue would show.
const QRgb Desk = qRgb(0x10, 0x20, 0x30);

// A picture whose pixel (x, y) is given row by row.
QImage Picture(int W, int H, const std::vector<QRgb>& Pixels,
               QImage::Format Fmt = QImage::Format_RGB888)
{
  QImage Img(W, H, QImage::Format_ARGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      Img.setPixel(x, y, Pixels[size_t(y * W + x)]);
  return Img.convertToFormat(Fmt);
}

// Filled because Qt leaves the memory of a new image unset; black differs from Desk, so a pixel
// that the drawing missed is noticed.
QImage Blank(int W, int H, QImage::Format Fmt = QImage::Format_RGB888)
{
  QImage Img(W, H, Fmt);
  Img.fill(Qt::black);
  return Img;
}

// V has to stay within 0 to 255, since qRgb keeps only the low eight bits.
QRgb Grey(int V)
{
  return qRgb(V, V, V);
}
} // namespace

class TestDrawing : public QObject {
  Q_OBJECT
private slots:
  // The mask drops the alpha byte that qRgb sets, which leaves 0x102030 as the desktop colour.
  void initTestCase() { InstallFakePlatform().FakeDesktop->Color = Desk & 0xFFFFFF; }
  void fillUsesDesktopColour();
  void centredAndClipped();
  void tiledCutAtEdges();
  void shrinkAveragesAreas_data();
  void shrinkAveragesAreas();
  void enlargeInterpolates();
  void fitHeightCentresBetweenBars();
  void fitWidthClipsAtEdges();
  void transparentPixelsShowDesktop();
};

void TestDrawing::fillUsesDesktopColour()
{
  // Three pixels of 24 bits take 9 bytes, which QImage pads to 12, so a fill that ignored the row
  // length would put the second row wrong.
  QImage T = Blank(3, 2);
  FillBackground(T);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      QCOMPARE(T.pixel(x, y), Desk);
}

void TestDrawing::centredAndClipped()
{
  const QRgb A = qRgb(255, 0, 0), B = qRgb(0, 255, 0), C = qRgb(0, 0, 255), D = qRgb(9, 9, 9);
  QImage T = Blank(6, 4);
  DrawCentered(Picture(2, 2, {A, B, C, D}), T);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      // The 2 x 2 picture lands at left (6 - 2) / 2 = 2 and top (4 - 2) / 2 = 1.
      const bool Inside = x >= 2 && x < 4 && y >= 1 && y < 3;
      const QRgb Want = !Inside ? Desk : std::vector<QRgb>{A, B, C, D}[size_t((y - 1) * 2 + x - 2)];
      QCOMPARE(T.pixel(x, y), Want);
    }
  // Larger than the target: negative offsets, cut on all sides.
  std::vector<QRgb> Big;
  for (int i = 0; i < 25; ++i)
    Big.push_back(Grey(i * 10));
  // The offset is (3 - 5) / 2 = -1 both ways, so the target's first pixel shows source pixel (1,
  // 1), number 6, which is Grey(60).
  QImage Small = Blank(3, 3, QImage::Format_RGB32);
  DrawCentered(Picture(5, 5, Big, QImage::Format_RGB32), Small);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      QCOMPARE(Small.pixel(x, y), Grey(((y + 1) * 5 + x + 1) * 10));
}

void TestDrawing::tiledCutAtEdges()
{
  std::vector<QRgb> Px;
  for (int i = 0; i < 6; ++i)
    Px.push_back(Grey(40 * i));
  for (auto Fmt : {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_RGB16}) {
    // Neither side is a multiple of the 2 x 3 tile, so the last column and the last row of tiles
    // are cut.
    QImage T = Blank(5, 7, Fmt);
    // The check reads S and not Px, because converting to 16 bits may already have changed the
    // colours.
    const QImage S = Picture(2, 3, Px, Fmt);
    DrawTiled(S, T);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        QCOMPARE(T.pixel(x, y), S.pixel(x % 2, y % 3));
  }
}

void TestDrawing::shrinkAveragesAreas_data()
{
  QTest::addColumn<int>("Format");
  QTest::newRow("24 bits") << int(QImage::Format_RGB888);
  QTest::newRow("32 bits") << int(QImage::Format_RGB32);
  QTest::newRow("16 bits") << int(QImage::Format_RGB555);
}

void TestDrawing::shrinkAveragesAreas()
{
  QFETCH(int, Format);
  const auto Fmt = static_cast<QImage::Format>(Format);
  // 4 x 4 -> 2 x 2: each output pixel is the mean of a 2 x 2 block.
  std::vector<QRgb> Px(16);
  // Every block has a whole mean, so the deeper formats can be checked exactly: the reds 0, 8, 32
  // and 40 of the first block give 20.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      Px[size_t(y * 4 + x)] = qRgb(8 * (x + 4 * y), 16 * x, 64 * (y / 2) + 8 * (y % 2));
  QImage T = Blank(2, 2, Fmt);
  DrawStretched(Picture(4, 4, Px, Fmt), T);
  // One step of a 5-bit channel is about 8 levels.
  const int Tol = Fmt == QImage::Format_RGB555 ? 8 : 0;
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 2; ++X) {
      int R = 0, G = 0, B = 0;
      for (int y = 2 * Y; y < 2 * Y + 2; ++y)
        for (int x = 2 * X; x < 2 * X + 2; ++x) {
          R += qRed(Px[size_t(y * 4 + x)]);
          G += qGreen(Px[size_t(y * 4 + x)]);
          B += qBlue(Px[size_t(y * 4 + x)]);
        }
      const QRgb Got = T.pixel(X, Y);
      QVERIFY(std::abs(qRed(Got) - R / 4) <= Tol);
      QVERIFY(std::abs(qGreen(Got) - G / 4) <= Tol);
      QVERIFY(std::abs(qBlue(Got) - B / 4) <= Tol);
    }
  // 3 -> 2 across: the middle source pixel is shared half and half.
  QImage Row = Blank(2, 1, QImage::Format_RGB888);
  DrawStretched(Picture(3, 1, {Grey(0), Grey(90), Grey(180)}), Row);
  // Each output pixel covers one and a half source pixels: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 +
  // 180) / 1.5 = 150.
  QCOMPARE(Row.pixel(0, 0), Grey(30));
  QCOMPARE(Row.pixel(1, 0), Grey(150));
}

void TestDrawing::enlargeInterpolates()
{
  QImage T = Blank(4, 1);
  DrawStretched(Picture(2, 1, {Grey(0), Grey(200)}), T);
  // Output centres at source positions -0.25 (held at the edge), 0.25, 0.75, 1.25 (held).
  QCOMPARE(T.pixel(0, 0), Grey(0));
  // A quarter of the way from 0 to 200 is 50.
  QCOMPARE(T.pixel(1, 0), Grey(50));
  QCOMPARE(T.pixel(2, 0), Grey(150));
  QCOMPARE(T.pixel(3, 0), Grey(200));
  // A single source pixel has no neighbour to blend with, so it fills the whole target.
  QImage One = Blank(3, 2);
  DrawStretched(Picture(1, 1, {qRgb(1, 2, 3)}), One);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      QCOMPARE(One.pixel(x, y), qRgb(1, 2, 3));
}

void TestDrawing::fitHeightCentresBetweenBars()
{
  const QRgb Red = qRgb(200, 0, 0);
  QImage T = Blank(8, 4);
  // The height already fits, so the picture keeps its width of 2 and starts at (8 - 2) / 2 = 3.
  DrawFitHeight(Picture(2, 4, std::vector<QRgb>(8, Red)), T);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      QCOMPARE(T.pixel(x, y), (x == 3 || x == 4) ? Red : Desk);
}

// Covers both fits when the scaled picture is larger than the target: fitted to height it loses
// columns, fitted to width it loses rows.
void TestDrawing::fitWidthClipsAtEdges()
{
  // 8 x 2 fit to height on 2 x 1: scaled to 4 x 1 at left -1, so the two visible pixels are the
  // means of source columns 2-3 and 4-5.
  std::vector<QRgb> Px;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x)
      Px.push_back(Grey(20 * x + 10 * y));
  QImage T = Blank(2, 1);
  DrawFitHeight(Picture(8, 2, Px), T);
  // The mean of 40, 60, 50 and 70, from columns 2 and 3 of both rows.
  QCOMPARE(T.pixel(0, 0), Grey(55));
  QCOMPARE(T.pixel(1, 0), Grey(95));
  // A tall picture fit to width: only the middle rows show.
  std::vector<QRgb> Tall;
  for (int y = 0; y < 8; ++y)
    Tall.push_back(Grey(30 * y));
  QImage W = Blank(1, 2);
  DrawFitWidth(Picture(1, 8, Tall), W); // 1 x 8 on 1 x 2: height 8, top -3
  // With the top at -3, the two target rows show source rows 3 and 4.
  QCOMPARE(W.pixel(0, 0), Grey(90));
  QCOMPARE(W.pixel(0, 1), Grey(120));
}

void TestDrawing::transparentPixelsShowDesktop()
{
  const QRgb Clear = qRgba(0, 0, 0, 0), Solid = qRgb(250, 250, 250);
  const QImage S = Picture(2, 1, {Clear, Solid}, QImage::Format_ARGB32);
  // The target starts black, so finding Desk under the clear pixel proves that the background was
  // painted first.
  QImage T = Blank(2, 1, QImage::Format_RGB32);
  DrawCentered(S, T);
  QCOMPARE(T.pixel(0, 0), Desk);
  QCOMPARE(T.pixel(1, 0), Solid);
  QImage Scaled = Blank(4, 2, QImage::Format_RGB32);
  DrawFitHeight(S, Scaled);
  // Only the outer columns are checked: their centres lie beyond those of the source pixels and
  // take the edge value, while the columns between blend clear and solid.
  QCOMPARE(Scaled.pixel(0, 0), Desk);
  QCOMPARE(Scaled.pixel(3, 1), Solid);
}

QTEST_GUILESS_MAIN(TestDrawing)
#include "TestDrawing.moc"
