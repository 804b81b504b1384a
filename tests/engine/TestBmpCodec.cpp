// The BMP reader on every common variant (built byte by byte), the writer's round trips at each
// depth, and damaged files.

#include "common/BmpBuilder.h"
#include "engine/BmpCodec.h"
#include "engine/ChangeBG.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Passes the array on as pointer and length, so NUL bytes inside it do no harm, and returns the
// reader's verdict.
bool Read(const QByteArray& B, QImage& Img)
{
  return ReadBmp(reinterpret_cast<const unsigned char*>(B.constData()), size_t(B.size()), Img);
}

// Takes ints because byte values above 127, such as 0xC4, would be narrowing errors in a list of
// signed chars; the cast keeps the low byte.
QByteArray Bytes(std::initializer_list<int> L)
{
  QByteArray B;
  for (int V : L)
    B.append(static_cast<char>(V));
  return B;
}

// The channels grow at different rates, so swapped channels, rows or columns show up: pixel (1, 2)
// is red 37 + 22 = 59, green 5 + 140 = 145, blue 26.
QImage Sample(int W, int H)
{
  QImage Img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      Img.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * 5 + y * 70) & 255, (x * y * 13) & 255));
  return Img;
}

QImage Paletted(int W, int H, int Colours)
{
  QImage Img(W, H, QImage::Format_Indexed8);
  QList<QRgb> Table;
  // qRgb keeps the low eight bits of a channel, so green wraps round in the larger tables: entry
  // 40 gives 255 - 280 = -25, stored as 231.
  for (int i = 0; i < Colours; ++i)
    Table.append(qRgb(i * 255 / Colours, 255 - i * 7, (i * 90) & 255));
  Img.setColorTable(Table);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      Img.setPixel(x, y, static_cast<uint>((x + 3 * y) % Colours));
  return Img;
}

// Compares "#rrggbb" names, which leaves out alpha and pixel format; the pictures may be stored
// differently, such as a palette picture read back as RGB888. A mismatch returns from this helper,
// not from the calling test.
void SamePixels(const QImage& A, const QImage& B)
{
  QCOMPARE(A.size(), B.size());
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      QCOMPARE(QColor(A.pixel(x, y)).name(), QColor(B.pixel(x, y)).name());
}
} // namespace

// Round trips alone would miss a mistake that reader and writer share, so writerLayout pins the
// writer to exact bytes and variants feeds the reader files put together by BuildBmp. The damage
// tests then check that a refused file leaves the caller's picture as it was.
class TestBmpCodec : public QObject {
  Q_OBJECT
private slots:
  void roundTrip_data();
  void roundTrip();
  void writerLayout();
  void variants_data();
  void variants();
  void runLengthEncodings();
  void damaged_data();
  void damaged();
  void corruptedBytesNeverCrash();
  void loadsFromDisk();
};

void TestBmpCodec::roundTrip_data()
{
  QTest::addColumn<QImage>("Image");
  QTest::addColumn<int>("Bits");
  // The format the reader picks, not the source's: palette pictures come back as RGB888, while the
  // 16-bit rows keep 5-5-5 or 5-6-5.
  QTest::addColumn<int>("ReadFormat");
  // Odd widths exercise the row padding.
  QTest::newRow("1 bit") << Paletted(13, 5, 2) << 1 << int(QImage::Format_RGB888);
  QTest::newRow("4 bits") << Paletted(7, 4, 16) << 4 << int(QImage::Format_RGB888);
  QTest::newRow("8 bits") << Paletted(5, 3, 200) << 8 << int(QImage::Format_RGB888);
  QTest::newRow("16 bits 5-5-5") << Sample(5, 3).convertToFormat(QImage::Format_RGB555) << 16
                                 << int(QImage::Format_RGB555);
  QTest::newRow("16 bits 5-6-5") << Sample(3, 4).convertToFormat(QImage::Format_RGB16) << 16
                                 << int(QImage::Format_RGB16);
  // Seven pixels take 21 bytes, so each row is padded to 24.
  QTest::newRow("24 bits") << Sample(7, 5).convertToFormat(QImage::Format_RGB888) << 24
                           << int(QImage::Format_RGB888);
  QTest::newRow("32 bits") << Sample(6, 2) << 32 << int(QImage::Format_RGB32);
}

void TestBmpCodec::roundTrip()
{
  QFETCH(QImage, Image);
  QFETCH(int, Bits);
  QFETCH(int, ReadFormat);
  const std::string File = WriteBmp(Image, Bits);
  QVERIFY(!File.empty());
  // The low byte of the bit count, 14 bytes into the info header that starts at 14. Without this
  // check a file written at another depth could still pass the pixel comparison.
  QCOMPARE(int(static_cast<unsigned char>(File[28])), Bits);
  QImage Back;
  QVERIFY(ReadBmp(reinterpret_cast<const unsigned char*>(File.data()), File.size(), Back));
  QCOMPARE(int(Back.format()), ReadFormat);
  SamePixels(Back, Image);
}

void TestBmpCodec::writerLayout()
{
  // 2 x 2 at 24 bits: rows bottom-up, B-G-R, padded to 8 bytes.
  QImage Img(2, 2, QImage::Format_RGB888);
  Img.setPixel(0, 0, qRgb(1, 2, 3));
  Img.setPixel(1, 0, qRgb(4, 5, 6));
  Img.setPixel(0, 1, qRgb(7, 8, 9));
  Img.setPixel(1, 1, qRgb(10, 11, 12));
  const std::string F = WriteBmp(Img);
  // Two rows of 6 bytes padded to 8 make 16 bytes of pixels; they start at 14 + 40 = 54, and the
  // whole file is 70.
  const QByteArray Want =
      Bytes({'B', 'M', 70, 0,  0,    0,    0, 0, 0,    0,    54, 0, 0, 0, // file header
             40,  0,   0,  0,  2,    0,    0, 0, 2,    0,    0,  0, 1, 0,
             24,  0,   0,  0,  0,    0, // info header
             16,  0,   0,  0,  0xC4, 0x0E, 0, 0, 0xC4, 0x0E, 0,  0, 0, 0,
             0,   0,   0,  0,  0,    0,          //
             9,   8,   7,  12, 11,   10,   0, 0, // bottom row
             3,   2,   1,  6,  5,    4,    0, 0});
  // The length is given because the data is full of zero bytes, where a plain C string would end.
  QCOMPARE(QByteArray(F.data(), qsizetype(F.size())), Want);
  QVERIFY(WriteBmp(Paletted(4, 4, 40), 4).empty()); // 40 colours do not fit in 4 bits
  // An empty string is how the writer reports that it cannot write a picture, here a null one.
  QVERIFY(WriteBmp(QImage()).empty());
}

void TestBmpCodec::variants_data()
{
  QTest::addColumn<QByteArray>("File");
  QTest::addColumn<int>("Format");
  QTest::addColumn<QList<QRgb>>("Pixels"); // 2 x 2, top row first

  // Red and green above, blue and white below: four different colours, so a flip or a mirrored row
  // cannot pass.
  const QList<QRgb> Quad{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
  // Rows as stored: bottom row first unless top-down.
  const QByteArray Bottom24 = Bytes({255, 0, 0, 255, 255, 255, 0, 0});
  // Red and green in B-G-R order, then two bytes of padding to reach 8.
  const QByteArray Top24 = Bytes({0, 0, 255, 0, 255, 0, 0, 0});

  TBmpSpec S;
  S.Width = 2;
  S.Height = 2;
  S.Pixels = Bottom24 + Top24;
  QTest::newRow("24 bottom-up") << BuildBmp(S) << int(QImage::Format_RGB888) << Quad;
  // A negative height marks rows stored from the top, so the stored order is swapped and the
  // expected picture stays the same.
  S.Height = -2;
  S.Pixels = Top24 + Bottom24;
  QTest::newRow("24 top-down") << BuildBmp(S) << int(QImage::Format_RGB888) << Quad;
  S.InfoSize = 12;
  // The 12-byte header has unsigned 16-bit sizes and no top-down form, so height and row order go
  // back to bottom-up.
  S.Height = 2;
  S.Pixels = Bottom24 + Top24;
  QTest::newRow("24 core header") << BuildBmp(S) << int(QImage::Format_RGB888) << Quad;

  TBmpSpec P;
  P.Width = 2;
  P.Height = 2;
  P.Bits = 8;
  P.Palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // Palette indices: 2 and 3 (blue, white) for the bottom row, 0 and 1 for the top, with two bytes
  // of padding after each pair.
  P.Pixels = Bytes({2, 3, 0, 0, 0, 1, 0, 0});
  QTest::newRow("8 paletted") << BuildBmp(P) << int(QImage::Format_RGB888) << Quad;
  // Behind the 12-byte header a palette entry takes three bytes instead of four, so a reader with
  // a fixed entry size would get wrong colours.
  P.InfoSize = 12;
  QTest::newRow("8 core palette") << BuildBmp(P) << int(QImage::Format_RGB888) << Quad;

  TBmpSpec F;
  F.Width = 2;
  F.Height = 2;
  F.Bits = 32;
  F.Compression = 3;
  // 10-10-10 fields: red in the high bits.
  F.Masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  // Little-endian pixels: 0x000003FF is full blue, 0x3FFFFFFF white, 0x3FF00000 red and 0x000FFC00
  // green. A full ten-bit field of 1023 must scale to 255.
  F.Pixels = Bytes({0xFF, 0x03, 0, 0, 0xFF, 0xFF, 0xFF, 0x3F, 0, 0, 0xF0, 0x3F, 0, 0xFC, 0x0F, 0});
  QTest::newRow("32 bit-fields 10-10-10") << BuildBmp(F) << int(QImage::Format_RGB32) << Quad;

  TBmpSpec V5;
  V5.InfoSize = 124;
  V5.Width = 2;
  V5.Height = 1;
  V5.Bits = 32;
  V5.Compression = 3;
  V5.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  // The first pixel is 0x80FF0000, half-transparent red. The alpha mask is what makes the result
  // ARGB32.
  V5.Pixels = Bytes({0, 0, 255, 0x80, 255, 0, 0, 0xFF});
  QTest::newRow("32 V5 with alpha") << BuildBmp(V5) << int(QImage::Format_ARGB32)
                                    << QList<QRgb>{qRgba(255, 0, 0, 0x80), qRgb(0, 0, 255)};
  TBmpSpec V4 = V5;
  // The same pixels as the V5 row, but now the 0x80 byte must be ignored and the pixel come out
  // opaque.
  V4.InfoSize = 108;
  V4.Compression = 0; // masks in the header do not apply without bit-fields
  QTest::newRow("32 V4 plain") << BuildBmp(V4) << int(QImage::Format_RGB32)
                               << QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 255)};

  TBmpSpec H;
  H.Width = 2;
  H.Height = 1;
  H.Bits = 16;
  H.Compression = 3;
  H.Masks = {0x0F00, 0x00F0, 0x000F}; // 4-4-4
  // 0x0F00 and 0x00F0: a four-bit field of 15 must become 255, not 240.
  H.Pixels = Bytes({0x00, 0x0F, 0xF0, 0x00});
  QTest::newRow("16 bit-fields 4-4-4")
      << BuildBmp(H) << int(QImage::Format_RGB32) << QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 0)};
  H.Compression = 0;
  H.Masks.clear();
  H.Pixels = Bytes({0x00, 0x7C, 0x1F, 0x00});
  QTest::newRow("16 plain 5-5-5") << BuildBmp(H) << int(QImage::Format_RGB555)
                                  << QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 255)};
  // Odd bit-fields: a zero mask reads as channel value 0 (a zero divisor once), masks reaching
  // past a 16-bit pixel keep only its bits, a gapped mask reads as the span it covers.
  TBmpSpec Z;
  Z.Width = 2;
  Z.Height = 1;
  Z.Bits = 32;
  Z.Compression = 3;
  Z.Masks = {0, 0xFF00, 0xFF};
  // The first pixel is 0x00302010. Its 0x30 lies under no mask, so red stays 0 while green reads
  // 0x20 and blue 0x10.
  Z.Pixels = Bytes({0x10, 0x20, 0x30, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  QTest::newRow("32 zero red mask") << BuildBmp(Z) << int(QImage::Format_RGB32)
                                    << QList<QRgb>{qRgb(0, 0x20, 0x10), qRgb(0, 255, 255)};
  Z.Masks = {0, 0, 0};
  QTest::newRow("32 all masks zero")
      << BuildBmp(Z) << int(QImage::Format_RGB32) << QList<QRgb>{qRgb(0, 0, 0), qRgb(0, 0, 0)};
  Z.Masks = {0x00FF0000, 0x0000F00F, 0x000000F0};
  // The green mask 0xF00F spans bits 0 to 15; over that span the pixel's 0xF0FF scales down to
  // 240.
  Z.Pixels = Bytes({0xFF, 0xF0, 0xFF, 0, 0, 0, 0, 0});
  QTest::newRow("32 gapped green mask") << BuildBmp(Z) << int(QImage::Format_RGB32)
                                        << QList<QRgb>{qRgb(255, 240, 255), qRgb(0, 0, 0)};
  Z.Bits = 16;
  Z.Masks = {0x7C00, 0, 0x1F};
  Z.Pixels = Bytes({0xFF, 0x7F, 0, 0});
  QTest::newRow("16 zero green mask")
      << BuildBmp(Z) << int(QImage::Format_RGB32) << QList<QRgb>{qRgb(255, 0, 255), qRgb(0, 0, 0)};
  Z.InfoSize = 124;
  // Cut to 16 bits, the blue mask is 0x001F and the alpha mask is empty, which is why RGB32 and
  // not ARGB32 is expected.
  Z.Masks = {0x7C00, 0x03E0, 0xFFFF001F, 0xFFFF0000};
  Z.Pixels = Bytes({0x1F, 0, 0, 0x7C});
  QTest::newRow("16 V5 masks past the pixel")
      << BuildBmp(Z) << int(QImage::Format_RGB32) << QList<QRgb>{qRgb(0, 0, 255), qRgb(255, 0, 0)};
  Z.Bits = 32;
  Z.Masks = {0xFF000000, 0x00FF0000, 0x0000FF00, 0};
  // The first pixel is 0x10203000, with red in the topmost byte. Its values are small and
  // distinct, so a wrong shift or a sign carried down from the top bit would show.
  Z.Pixels = Bytes({0, 0x30, 0x20, 0x10, 0, 0, 0, 0xFF});
  QTest::newRow("32 V5 fields at the top") << BuildBmp(Z) << int(QImage::Format_RGB32)
                                           << QList<QRgb>{qRgb(0x10, 0x20, 0x30), qRgb(255, 0, 0)};

  TBmpSpec M;
  M.Width = 9;
  M.Height = 1;
  M.Bits = 1;
  M.Palette = {0x000000, 0xFFFFFF};
  // The highest bit is the leftmost pixel: the first byte sets x = 0 and 2, and the top bit of the
  // second sets x = 8. Two bytes of data are padded to four.
  M.Pixels = Bytes({0b10100000, 0b10000000, 0, 0});
  QList<QRgb> Mono;
  for (int x = 0; x < 9; ++x)
    Mono.append(x == 0 || x == 2 || x == 8 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  QTest::newRow("1 bit, 9 wide") << BuildBmp(M) << int(QImage::Format_RGB888) << Mono;
}

void TestBmpCodec::variants()
{
  QFETCH(QByteArray, File);
  QFETCH(int, Format);
  QFETCH(QList<QRgb>, Pixels);
  QImage Img;
  QVERIFY(Read(File, Img));
  QCOMPARE(int(Img.format()), Format);
  const int W = Img.width();
  QCOMPARE(Img.width() * Img.height(), int(Pixels.size()));
  // Compares whole pixel values, alpha included, unlike SamePixels; the 0x80 of the V5 row is
  // checked here.
  for (int i = 0; i < Pixels.size(); ++i)
    QCOMPARE(Img.pixel(i % W, i / W), Pixels[i]);
}

void TestBmpCodec::runLengthEncodings()
{
  const QList<uint32_t> Pal{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  TBmpSpec S;
  S.Width = 5;
  S.Height = 3;
  S.Bits = 8;
  S.Compression = 1;
  S.Palette = {Pal.begin(), Pal.end()};
  // A non-zero first byte is a run length followed by its colour index. After a zero, 0 ends the
  // row, 1 ends the picture, 2 jumps by the next two bytes, and 3 or more announces that many
  // literal pixels, padded to an even count.
  S.Pixels = Bytes({3, 1, 1, 2, 1, 3, 0, 0, // bottom row: 1 1 1, 2, 3, end of line
                    0, 2, 2, 0,             // jump two to the right
                    7, 3,                   // a run past the row's end is cut off
                    0, 0,                   // end of line
                    0, 3, 2, 2, 0, 0,       // top row: literal 2 2 0, padded
                    0, 1});                 // end of picture
  QImage Img;
  QVERIFY(Read(BuildBmp(S), Img));
  const auto C = [&](int i) {
    return qRgb((Pal[i] >> 16) & 255, (Pal[i] >> 8) & 255, Pal[i] & 255);
  };
  // Top row first, so the last row here is the first one decoded. Pixels that were jumped over or
  // never written take palette entry 0; the run of 7 starts at x = 2 and fills just three.
  const int Want[3][5] = {{2, 2, 0, 0, 0}, {0, 0, 3, 3, 3}, {1, 1, 1, 2, 3}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      QCOMPARE(Img.pixel(x, y), C(Want[y][x]));

  S.Bits = 4;
  S.Compression = 2;
  S.Height = 1;
  // With two pixels to a byte, a run alternates between its halves: 3 times 0x12 gives 1 2 1. The
  // literal then starts at x = 3 and has room for two of its three pixels.
  S.Pixels = Bytes({3, 0x12, 0, 3, 0x30, 0x20, 0, 1}); // 1 2 1, literal 3 0 (2 cut off)
  QVERIFY(Read(BuildBmp(S), Img));
  const int Four[5] = {1, 2, 1, 3, 0};
  for (int x = 0; x < 5; ++x)
    QCOMPARE(Img.pixel(x, 0), C(Four[x]));

  S.Pixels = Bytes({3, 0x12, 0}); // ends in the middle of a code
  QImage Untouched(1, 1, QImage::Format_RGB32);
  Untouched.fill(Qt::red);
  // Decoding fails after a valid run, so a reader that wrote straight into the caller's picture
  // would be caught.
  QImage Kept = Untouched;
  QVERIFY(!Read(BuildBmp(S), Kept));
  QCOMPARE(Kept, Untouched);
}

void TestBmpCodec::damaged_data()
{
  QTest::addColumn<QByteArray>("File");
  TBmpSpec Good;
  Good.Width = 4;
  Good.Height = 4;
  // Four rows of 4 × 3 = 12 bytes, which need no padding, so cutting even one byte off the end
  // loses pixel data.
  Good.Pixels = QByteArray(48, '\x40');
  const QByteArray Whole = BuildBmp(Good);
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("not a bitmap") << QByteArray("GIF89a and some more bytes to pass the size");
  QTest::newRow("header only") << Whole.left(54);
  QTest::newRow("last row missing") << Whole.left(Whole.size() - 1);
  TBmpSpec S = Good;
  S.Width = 0;
  QTest::newRow("zero width") << BuildBmp(S);
  S = Good;
  S.Height = 0;
  QTest::newRow("zero height") << BuildBmp(S);
  S = Good;
  S.Width = -4;
  QTest::newRow("negative width") << BuildBmp(S);
  S = Good;
  // The lowest 32-bit value has no positive counterpart, so turning a top-down height round in 32
  // bits would overflow.
  S.Height = INT32_MIN;
  QTest::newRow("lowest height") << BuildBmp(S);
  S = Good;
  // 100000 × 100000 is 10,000,000,000 pixels, more than 32 bits can count; a wrapped product could
  // look small enough to fit the file.
  S.Width = 100000;
  S.Height = 100000;
  QTest::newRow("huge, tiny file") << BuildBmp(S);
  S.Width = 5000;
  S.Height = 5000;
  S.Compression = 1;
  S.Bits = 8;
  // Just the end-of-picture code, valid in itself, for 25 million pixels. Run-length data may be
  // shorter than its picture, so the plain size check for raw pixels does not settle this case.
  S.Pixels = QByteArray("\0\1", 2);
  QTest::newRow("run-length claiming far more than its data") << BuildBmp(S);
  S = Good;
  S.Bits = 7;
  QTest::newRow("7 bits") << BuildBmp(S);
  S = Good;
  S.Compression = 4;
  QTest::newRow("embedded JPEG") << BuildBmp(S);
  S = Good;
  S.Compression = 1; // run-length needs 8 bits
  QTest::newRow("RLE8 at 24 bits") << BuildBmp(S);
  QByteArray BadOffset = Whole;
  // Bytes 10 and 11 are the low half of the pixel offset, which becomes 65535 in a file of 102
  // bytes.
  BadOffset[10] = '\xFF';
  BadOffset[11] = '\xFF';
  QTest::newRow("pixels beyond the file") << BadOffset;
  QByteArray BadInfo = Whole;
  BadInfo[14] = '\x7F';
  BadInfo[15] = '\x7F';
  QTest::newRow("info header beyond the file") << BadInfo;
}

void TestBmpCodec::damaged()
{
  QFETCH(QByteArray, File);
  // Starts with a picture in it, so that a failed read that clears or resizes it is noticed.
  QImage Img(2, 2, QImage::Format_RGB32);
  Img.fill(Qt::green);
  const QImage Before = Img;
  QVERIFY(!Read(File, Img));
  QCOMPARE(Img, Before);
}

void TestBmpCodec::corruptedBytesNeverCrash()
{
  // Random damage to real files of each kind: whatever the answer, no crash and no overrun
  // (the sanitizer build watches the latter).
  QList<QByteArray> Seeds;
  for (int Bits : {1, 4, 8, 16, 24, 32}) {
    const std::string F =
        WriteBmp(Bits <= 8 ? Paletted(9, 7, 1 << std::min(Bits, 4)) : Sample(9, 7), Bits);
    Seeds.append(QByteArray(F.data(), qsizetype(F.size())));
  }
  TBmpSpec R;
  R.Width = 6;
  R.Height = 6;
  R.Bits = 8;
  R.Compression = 1;
  R.Palette = {1, 2, 3};
  R.Pixels = Bytes({6, 1, 0, 0, 0, 4, 1, 2, 3, 1, 0, 2, 3, 3, 0, 0, 0, 1});
  Seeds.append(BuildBmp(R));
  // The fixed seed repeats the same damage in each run, so a failure can be reproduced.
  QRandomGenerator Rng(77);
  // There are 7 seeds, 1 to 4 changed bytes, and every fifth file is cut short. 7, 4 and 5 share
  // no factor, so every combination comes up within 140 rounds.
  for (int n = 0; n < 3000; ++n) {
    QByteArray B = Seeds[n % Seeds.size()];
    for (int k = 0; k < 1 + n % 4; ++k)
      B[Rng.bounded(int(B.size()))] = static_cast<char>(Rng.bounded(256));
    if (n % 5 == 0)
      B.truncate(Rng.bounded(int(B.size())));
    QImage Img;
    // Damage confined to pixel or colour bytes still leaves a readable file, so either answer is
    // fine; success must just come with a picture.
    if (Read(B, Img))
      QVERIFY(!Img.isNull());
  }
}

void TestBmpCodec::loadsFromDisk()
{
  QTemporaryDir Dir;
  const QImage Img = Sample(5, 4).convertToFormat(QImage::Format_RGB888);
  const std::string Bmp = WriteBmp(Img);
  // Upper-case extension, blanks, brackets and letters outside ASCII must all survive the way from
  // QString to std::string and back to a file.
  for (const char* Name : {"/odd name [1].BMP", "/ünïcode.bmp"}) {
    QFile F(Dir.path() + QString::fromUtf8(Name));
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write(Bmp.data(), qint64(Bmp.size()));
    F.close();
    QImage Loaded;
    QVERIFY(LoadPicture(F.fileName().toStdString(), Loaded));
    SamePixels(Loaded, Img);
  }
  QImage Loaded;
  QVERIFY(!LoadPicture((Dir.path() + "/missing.bmp").toStdString(), Loaded));
  // A folder with a picture's extension exists as a path but has no bytes to read, so it must fail
  // like the missing file.
  QVERIFY(QDir(Dir.path()).mkdir("folder.bmp"));
  QVERIFY(!LoadPicture((Dir.path() + "/folder.bmp").toStdString(), Loaded));
  QFile Empty(Dir.path() + "/empty.bmp");
  QVERIFY(Empty.open(QIODevice::WriteOnly));
  Empty.close();
  QVERIFY(!LoadPicture(Empty.fileName().toStdString(), Loaded));
  // Loaded was null from the start and must still be so after the three failed loads.
  QVERIFY(Loaded.isNull());
}

QTEST_GUILESS_MAIN(TestBmpCodec)
#include "TestBmpCodec.moc"
