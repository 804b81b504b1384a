// WebP files written by libwebp's own encoders (cwebp, img2webp), read through the program's
// loader: lossy, lossless, transparent and animated pictures, whole and reduced while decoding,
// the size from the header, and damaged or hostile files.

#include "common/Files.h"
#include "common/Pictures.h"
#include "common/ReferenceEncoders.h"
#include "engine/PictureLoader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The gradient fading from opaque at the top to clear at the bottom, with a fully clear corner.
QImage Transparent(int W, int H)
{
  // ARGB32 is not premultiplied, so a pixel keeps its colour even where its alpha becomes 0.
  QImage Img = Gradient(W, H, QImage::Format_ARGB32);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const QRgb P = Img.pixel(X, Y);
      // For 97 x 61 the clear corner is X < 24 and Y < 15. Elsewhere alpha falls from 255 in row 0
      // to 255 - 196 = 59 in row 60.
      const int A = X < W / 4 && Y < H / 4 ? 0 : 255 - 200 * Y / H;
      Img.setPixel(X, Y, qRgba(qRed(P), qGreen(P), qBlue(P), A));
    }
  return Img;
}

// Writes the low Bytes bytes of V, lowest first, so Le(10, 4) gives 0A 00 00 00. With Bytes = 3
// the top byte is dropped, which suits the 24-bit canvas fields.
QByteArray Le(uint32_t V, int Bytes)
{
  QByteArray B;
  for (int I = 0; I < Bytes; ++I)
    B += char((V >> (8 * I)) & 255);
  return B;
}

// The RIFF size counts the four bytes of "WEBP" and the chunks, but neither "RIFF" nor the size
// field itself.
QByteArray Riff(const QByteArray& Chunks)
{
  return "RIFF" + Le(uint32_t(Chunks.size() + 4), 4) + "WEBP" + Chunks;
}

// A VP8X header for a canvas of W x H, with the given flags, and nothing after it but Rest.
QByteArray Vp8x(int W, int H, uint8_t Flags, const QByteArray& Rest = {})
{
  // The VP8X payload is 10 bytes: flags, three reserved bytes, then width and height, each stored
  // less one in 24 bits. Without Rest the file is 12 + 8 + 10 = 30 bytes long.
  return Riff("VP8X" + Le(10, 4) + char(Flags) + QByteArray(3, '\0') + Le(uint32_t(W - 1), 3) +
              Le(uint32_t(H - 1), 3) + Rest);
}

// A lossless header for W x H (at most 16384 each way) and a few bytes of nothing.
QByteArray Vp8l(int W, int H)
{
  // Width and height, each less one, take 14 bits apiece. 16384 becomes 16383, which fills its
  // field exactly; anything larger would spill into the next one.
  const uint32_t Bits = uint32_t(W - 1) | (uint32_t(H - 1) << 14);
  const QByteArray Body = char(0x2F) + Le(Bits, 4) + QByteArray(16, '\0');
  return Riff("VP8L" + Le(uint32_t(Body.size()), 4) + Body);
}

} // namespace

// Each _data slot builds its files in Dir or in memory, and the slot of the same name then runs
// once per row. Encoded pictures are compared with the image they came from; damaged and made-up
// files must be refused and leave the image null.
class TestWebPReader : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QVERIFY(Dir.isValid()); }
  void encodedPictures_data();
  void encodedPictures();
  void damagedFiles_data();
  void damagedFiles();
  void hostileHeaders_data();
  void hostileHeaders();

private:
  // Gives the path of the encoded file, or an empty one after a warning that says why, so callers
  // must check the path or the bytes read from it.
  QString Encode(const QImage& Original, const QString& Name, const QString& Program,
                 const QStringList& Args);
  QString Save(const QString& Name, const QByteArray& Bytes);
  QTemporaryDir Dir;
};

QString TestWebPReader::Encode(const QImage& Original, const QString& Name, const QString& Program,
                               const QStringList& Args)
{
  QString Why;
  const QString Path = EncodeWithReference(Original, Dir.path(), Name, Program, Args, &Why);
  if (Path.isEmpty())
    qWarning("%s", qPrintable(Why));
  return Path;
}

QString TestWebPReader::Save(const QString& Name, const QByteArray& Bytes)
{
  const QString Path = QDir(Dir.path()).filePath(Name);
  QFile F(Path);
  // WriteOnly empties an existing file, so a short row keeps no bytes of a longer one before it. A
  // short write counts as failure, while empty Bytes leave an empty file and succeed.
  if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size())
    return {};
  return Path;
}

void TestWebPReader::encodedPictures_data()
{
  QTest::addColumn<bool>("Alpha");
  QTest::addColumn<QString>("Program");
  QTest::addColumn<QStringList>("Args");
  QTest::addColumn<double>("MeanTolerance"); // 0: exact
  // The second frame of an animation, which must not show.
  const QString Second = QDir(Dir.path()).filePath("second.png");
  // Turned both ways but of the same size, so a loader that showed this frame would fail the
  // comparison with the original.
  Gradient(97, 61).mirrored(true, true).save(Second);
  QTest::newRow("lossy") << false << "cwebp" << QStringList{"-q", "90", "%in", "-o", "%out"} << 3.0;
  QTest::newRow("lossless") << false << "cwebp" << QStringList{"-lossless", "%in", "-o", "%out"}
                            << 0.0;
  QTest::newRow("lossy, alpha") << true << "cwebp" << QStringList{"-q", "90", "%in", "-o", "%out"}
                                << 3.0;
  QTest::newRow("lossless, alpha")
      << true << "cwebp" << QStringList{"-lossless", "%in", "-o", "%out"} << 0.0;
  QTest::newRow("animated") << false << "img2webp"
                            << QStringList{"-lossless", "%in", Second, "-o", "%out"} << 0.0;
  QTest::newRow("animated, alpha")
      << true << "img2webp" << QStringList{"-lossless", "%in", Second, "-o", "%out"} << 0.0;
}

void TestWebPReader::encodedPictures()
{
  QFETCH(bool, Alpha);
  QFETCH(QString, Program);
  QFETCH(QStringList, Args);
  QFETCH(double, MeanTolerance);
  const QImage Original = Alpha ? Transparent(97, 61) : Gradient(97, 61);
  // The row's name makes the file name, so "lossy, alpha" is written to "lossy,_alpha.webp" and no
  // row overwrites another's file.
  const QString Path =
      Encode(Original, QString(QTest::currentDataTag()).replace(' ', '_') + ".webp", Program, Args);
  QVERIFY(!Path.isEmpty());

  QImage Whole;
  TPictureInfo Info;
  QVERIFY(LoadPictureFile(Path.toStdString(), Whole, &Info));
  QCOMPARE(Whole.format(), Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  QCOMPARE(Whole.size(), Original.size());
  QCOMPARE(Info.FullSize, Original.size());
  QVERIFY(!Info.Paletted);
  // The lossless rows pass a literal 0.0, so this exact test of a double holds, and not even one
  // channel may differ by one.
  if (MeanTolerance == 0)
    QCOMPARE(LargestChannelDifference(Whole, Original), 0);
  else
    QVERIFY2(MeanChannelDifference(Whole, Original) < MeanTolerance,
             qPrintable(QString::number(MeanChannelDifference(Whole, Original))));

  // Reduced while decoding: at least the wanted size, the picture's shape, still the picture.
  const QSize Want(30, 15);
  QImage Reduced;
  // The callback asks for 30 x 15 whatever size it is told. The loader may decode larger than
  // that, but not smaller.
  QVERIFY(LoadPictureFile(Path.toStdString(), Reduced, &Info, [&](const QSize&) { return Want; }));
  QCOMPARE(Reduced.format(), Whole.format());
  // FullSize stays the size of the picture in the file, 97 x 61, though fewer pixels were decoded.
  QCOMPARE(Info.FullSize, Original.size());
  QVERIFY(Reduced.width() >= Want.width() && Reduced.height() >= Want.height());
  // Below 48 wide, so a loader that ignored the wish and decoded the whole picture would fail
  // here.
  QVERIFY(Reduced.width() < Original.width() / 2);
  // Compares the two shapes without dividing and leaves room for about a pixel of rounding each
  // way. A result of 30 x 19 gives |30 * 61 - 19 * 97| = 13, well under 158.
  QVERIFY(qAbs(Reduced.width() * Original.height() - Reduced.height() * Original.width()) <
          Original.width() + Original.height());
  // Scaled to the size the loader chose, not to Want, so that the pixels line up. The two scalers
  // differ a little, hence a tolerance even for lossless files.
  const QImage Expected =
      Original.scaled(Reduced.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QVERIFY2(MeanChannelDifference(Reduced, Expected) < 4,
           qPrintable(QString::number(MeanChannelDifference(Reduced, Expected))));

  QSize Size;
  QVERIFY(ReadPictureSize(Path.toStdString(), Size));
  QCOMPARE(Size, Original.size());
}

void TestWebPReader::damagedFiles_data()
{
  QTest::addColumn<QByteArray>("Bytes");
  const QString Lossy =
      Encode(Gradient(97, 61), "d-lossy.webp", "cwebp", {"-q", "90", "%in", "-o", "%out"});
  const QString Lossless =
      Encode(Gradient(97, 61), "d-lossless.webp", "cwebp", {"-lossless", "%in", "-o", "%out"});
  const QString Animated = Encode(Gradient(97, 61), "d-animated.webp", "img2webp",
                                  {"-lossless", "%in", "%in", "-o", "%out"});
  const QByteArray L = ReadBytes(Lossy), LL = ReadBytes(Lossless), A = ReadBytes(Animated);
  QTest::newRow("lossy, truncated") << Truncated(L, L.size() * 2 / 3);
  QTest::newRow("lossless, truncated") << Truncated(LL, LL.size() / 2);
  // Only the last 40 bytes are gone, and still the load must fail rather than give a picture from
  // what is left.
  QTest::newRow("animated, truncated") << Truncated(A, A.size() - 40);
  // Offset 12 is where the first chunk's tag starts, right after the RIFF header.
  QTest::newRow("lossy, chunk damaged") << Damaged(L, 12, 3);
  // The lossless signature and size bits lie at 20 to 24, so offset 30 is past them and the header
  // still reads well.
  QTest::newRow("lossless, data damaged") << Damaged(LL, 30, 5);
  // A plain lossy file has 12 bytes of RIFF header, 8 of chunk header and 10 of frame header, so
  // these 30 bytes give the size but no picture data.
  QTest::newRow("header only") << Truncated(L, 30);
  QTest::newRow("empty") << QByteArray();
}

void TestWebPReader::damagedFiles()
{
  QFETCH(QByteArray, Bytes);
  const QString Path = Save("damaged.webp", Bytes);
  QImage Img;
  QVERIFY(!LoadPictureFile(Path.toStdString(), Img));
  QVERIFY(Img.isNull());
}

void TestWebPReader::hostileHeaders_data()
{
  QTest::addColumn<QByteArray>("Bytes");
  // Whether ReadPictureSize still succeeds. The rows put the pixel limit between 100 million
  // (10000 squared, known) and 268 million (16384 squared, refused).
  QTest::addColumn<bool>("SizeKnown");
  // Beyond the pixel limit; within it, but whole in the decoder beyond the budget.
  QTest::newRow("animation 60000 squared") << Vp8x(60000, 60000, 0x02) << false;
  QTest::newRow("animation 8000 squared") << Vp8x(8000, 8000, 0x02) << true;
  // mid(12) drops the inner RIFF header and leaves the bare VP8L chunk. The canvas claims 60000
  // squared while the picture inside is only 100 squared.
  QTest::newRow("still 60000 squared") << Vp8x(60000, 60000, 0, Vp8l(100, 100).mid(12)) << false;
  QTest::newRow("lossless 16384 squared") << Vp8l(16384, 16384) << false;
  QTest::newRow("lossless 10000 squared") << Vp8l(10000, 10000) << true;
}

void TestWebPReader::hostileHeaders()
{
  QFETCH(QByteArray, Bytes);
  QFETCH(bool, SizeKnown);
  // The longest row is 30 + 29 = 59 bytes, so the huge sizes exist only as claims in the header.
  QVERIFY(Bytes.size() < 64);
  const QString Path = Save("hostile.webp", Bytes);
  QImage Img;
  // Loading must fail in both kinds of row, also where the size alone can be read.
  QVERIFY(!LoadPictureFile(Path.toStdString(), Img));
  QVERIFY(Img.isNull());
  QSize Size;
  QCOMPARE(ReadPictureSize(Path.toStdString(), Size), SizeKnown);
}

// QImage needs no GUI application, so the test also runs without a display.
QTEST_GUILESS_MAIN(TestWebPReader)
#include "TestWebPReader.moc"
