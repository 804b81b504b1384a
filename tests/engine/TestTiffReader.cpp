// TIFF files written by ImageMagick, read through the program's loader: compressions, depths,
// colour kinds, tiles, planes, transparency, orientation and pages, whole and reduced while
// decoding, the size from the header, and damaged or hostile files.

#include "common/Files.h"
#include "common/Pictures.h"
#include "common/ReferenceEncoders.h"
#include "engine/PictureLoader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTransform>
#include <QtTest>

namespace {
// Has a reference encoder write TIFF files from generated pictures and compares what the loader
// returns with the picture that went in. Source makes the picture, Encode writes it with the
// options of a table row, and Shown turns the original the way the orientation tag asks, which
// gives the expected result. Broken input comes either from cutting or altering encoded files or
// from EmptyTiff, which builds a header by hand. The files live in the temporary directory of the
// test object, so they disappear with it.
const QString Convert = "/usr/bin/convert";

enum class TSource { Colour, Grey, Transparent, TransparentGrey };

// The two opaque kinds come back as RGB32 and the two transparent ones as ARGB32.
QImage Source(TSource Kind)
{
  QImage Img = Gradient(97, 61, QImage::Format_ARGB32);
  // Going through 8-bit grey makes the three channels equal, so a file stored as grey can
  // reproduce the source exactly.
  if (Kind == TSource::Grey || Kind == TSource::TransparentGrey)
    Img = Img.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
  if (Kind == TSource::Colour || Kind == TSource::Grey)
    return Img.convertToFormat(QImage::Format_RGB32);
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X) {
      const QRgb P = Img.pixel(X, Y);
      // The top left quarter is fully transparent. Elsewhere alpha falls from 255 in the first row
      // to 255 - 200 * 60 / 61 = 59 in the last, so it varies by row without reaching zero.
      const int A = X < Img.width() / 4 && Y < Img.height() / 4 ? 0 : 255 - 200 * Y / Img.height();
      Img.setPixel(X, Y, qRgba(qRed(P), qGreen(P), qBlue(P), A));
    }
  return Img;
}

// The picture as shown, for the orientation tag's values used below.
QImage Shown(const QImage& Stored, int Orientation)
{
  // Values 6 and 8 swap the sides: the stored 97x61 is shown as 61x97.
  switch (Orientation) {
  case 3:
    return Stored.transformed(QTransform().rotate(180));
  case 6:
    return Stored.transformed(QTransform().rotate(90));
  case 8:
    return Stored.transformed(QTransform().rotate(270));
  default:
    return Stored;
  }
}

// A TIFF of one grey W x H strip at offset 8 that holds nothing: the header alone.
QByteArray EmptyTiff(uint32_t W, uint32_t H, bool Motorola)
{
  // Writes the low Bytes bytes of V in the chosen byte order: Put(8, 4) gives 00 00 00 08 for
  // Motorola and 08 00 00 00 otherwise.
  const auto Put = [Motorola](uint32_t V, int Bytes) {
    QByteArray B;
    for (int I = 0; I < Bytes; ++I)
      B += char((V >> (8 * (Motorola ? Bytes - 1 - I : I))) & 255);
    return B;
  };
  // The explicit length is needed because the mark contains a zero byte, at which a plain C string
  // would end.
  QByteArray T = Motorola ? QByteArray("MM\0\x2A", 4) : QByteArray("II\x2A\0", 4);
  // The directory starts at offset 8, right behind the header, and announces 6 entries. This count
  // must match the Entry calls below.
  T += Put(8, 4) + Put(6, 2);
  // An entry takes 12 bytes: tag, type, a count of one and a four-byte value field. A 16-bit value
  // (type 3) sits in the first two bytes of that field with padding after it; written as four
  // big-endian bytes, 8 would be read as 0.
  const auto Entry = [&](int Tag, int Type, uint32_t Value) {
    T += Put(uint32_t(Tag), 2) + Put(uint32_t(Type), 2) + Put(1, 4) +
         (Type == 3 ? Put(Value, 2) + Put(0, 2) : Put(Value, 4));
  };
  Entry(256, 4, W);   // ImageWidth
  Entry(257, 4, H);   // ImageLength
  Entry(258, 3, 8);   // BitsPerSample
  Entry(262, 3, 1);   // PhotometricInterpretation: black is zero
  Entry(273, 4, 8);   // StripOffsets
  // The whole file is 8 + 2 + 6 * 12 + 4 = 86 bytes, so a strip of 100 bytes from offset 8 runs
  // past its end.
  Entry(279, 4, 100); // StripByteCounts
  // A zero offset to the next directory marks this page as the last.
  return T + Put(0, 4);
}

} // namespace

Q_DECLARE_METATYPE(TSource)

class TestTiffReader : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QVERIFY(Dir.isValid()); }
  void encodedPictures_data();
  void encodedPictures();
  void aboveTheBudgetIsReduced();
  void damagedFiles_data();
  void damagedFiles();
  void hostileHeaders_data();
  void hostileHeaders();

private:
  QString Encode(const QImage& Original, const QString& Name, const QStringList& Args);
  QString Save(const QString& Name, const QByteArray& Bytes);
  QTemporaryDir Dir;
};

// Returns an empty path when the encoder fails and logs its reason, so the caller has to check the
// path.
QString TestTiffReader::Encode(const QImage& Original, const QString& Name, const QStringList& Args)
{
  QString Why;
  const QString Path = EncodeWithReference(Original, Dir.path(), Name, Convert, Args, &Why);
  if (Path.isEmpty())
    qWarning("%s", qPrintable(Why));
  return Path;
}

// A short write counts as a failure and gives an empty path.
QString TestTiffReader::Save(const QString& Name, const QByteArray& Bytes)
{
  const QString Path = QDir(Dir.path()).filePath(Name);
  QFile F(Path);
  if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size())
    return {};
  return Path;
}

void TestTiffReader::encodedPictures_data()
{
  QTest::addColumn<TSource>("Kind");
  QTest::addColumn<QStringList>("Options"); // between the source and the output
  QTest::addColumn<int>("Orientation");
  QTest::addColumn<int>("Tolerance"); // largest channel difference; negative: mean, lossy
  const QString Second = QDir(Dir.path()).filePath("second.png");
  // The second page differs from the first in both size and content, so reading the wrong page
  // shows up at once. It is written here because the last row of the table passes its path to the
  // encoder.
  Gradient(40, 30).mirrored(true, true).save(Second);
  using S = TSource;
  QTest::newRow("uncompressed") << S::Colour << QStringList{"-compress", "None"} << 1 << 0;
  QTest::newRow("lzw") << S::Colour << QStringList{"-compress", "LZW"} << 1 << 0;
  QTest::newRow("deflate, 16 bits")
      << S::Colour << QStringList{"-compress", "Zip", "-depth", "16"} << 1 << 0;
  // A negative tolerance bounds the mean instead: -3 asks for a mean difference below 3.
  QTest::newRow("jpeg") << S::Colour << QStringList{"-compress", "JPEG", "-quality", "90"} << 1
                        << -3;
  QTest::newRow("grey") << S::Grey << QStringList{"-type", "Grayscale"} << 1 << 0;
  QTest::newRow("palette") << S::Colour << QStringList{"-type", "Palette"} << 1 << -4;
  QTest::newRow("cmyk") << S::Colour << QStringList{"-colorspace", "CMYK"} << 1 << 2;
  QTest::newRow("tiled") << S::Colour
                         << QStringList{"-define", "tiff:tile-geometry=64x64", "-compress", "LZW"}
                         << 1 << 0;
  QTest::newRow("planes") << S::Colour << QStringList{"-interlace", "Plane"} << 1 << 0;
  QTest::newRow("alpha") << S::Transparent << QStringList{"-compress", "LZW"} << 1 << 1;
  QTest::newRow("alpha, associated")
      << S::Transparent << QStringList{"-define", "tiff:alpha=associated"} << 1 << 1;
  QTest::newRow("grey alpha") << S::TransparentGrey << QStringList{"-type", "GrayscaleAlpha"} << 1
                              << 1;
  // The option sets only the tag and leaves the pixels as they are, so the loader has to do the
  // turning. The number in the row must be the tag value of the named orientation: 6 for RightTop,
  // 8 for LeftBottom, 3 for BottomRight.
  QTest::newRow("turned right") << S::Colour << QStringList{"-orient", "RightTop"} << 6 << 0;
  QTest::newRow("turned left, tiled")
      << S::Colour << QStringList{"-orient", "LeftBottom", "-define", "tiff:tile-geometry=32x32"}
      << 8 << 0;
  QTest::newRow("upside down") << S::Colour << QStringList{"-orient", "BottomRight"} << 3 << 0;
  QTest::newRow("two pages") << S::Colour << QStringList{Second} << 1 << 0;
}

// Reads each file three ways: whole, reduced while decoding, and for its size alone. All three
// must report the upright size.
void TestTiffReader::encodedPictures()
{
  QFETCH(TSource, Kind);
  QFETCH(QStringList, Options);
  QFETCH(int, Orientation);
  QFETCH(int, Tolerance);
  const QImage Original = Source(Kind);
  const QString Path = Encode(Original, QString(QTest::currentDataTag()).replace(' ', '_') + ".tif",
                              QStringList{"%in"} + Options + QStringList{"%out"});
  QVERIFY(!Path.isEmpty());
  const QImage Expected = Shown(Original, Orientation);
  const bool Alpha = Kind == TSource::Transparent || Kind == TSource::TransparentGrey;
  QImage Whole;
  TPictureInfo Info;
  QVERIFY(LoadPictureFile(Path.toStdString(), Whole, &Info));
  // Grey, palette and CMYK files also have to arrive as plain RGB888; only a source with alpha
  // gives ARGB32.
  QCOMPARE(Whole.format(), Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  QCOMPARE(Whole.size(), Expected.size());
  QCOMPARE(Info.FullSize, Expected.size());
  QVERIFY(!Info.Paletted);
  const bool Lossy = Tolerance < 0;
  QVERIFY2(Lossy ? MeanChannelDifference(Whole, Expected) < -Tolerance
                 : LargestChannelDifference(Whole, Expected) <= Tolerance,
           qPrintable(QString("largest %1, mean %2")
                          .arg(LargestChannelDifference(Whole, Expected))
                          .arg(MeanChannelDifference(Whole, Expected))));

  // Reduced while decoding: at least the wanted size (upright), the shape kept, still the picture.
  const QSize Want = Expected.size() / 3;
  QImage Reduced;
  QVERIFY(LoadPictureFile(Path.toStdString(), Reduced, &Info, [&](const QSize&) { return Want; }));
  QCOMPARE(Reduced.format(), Whole.format());
  QCOMPARE(Info.FullSize, Expected.size());
  QVERIFY(Reduced.width() >= Want.width() && Reduced.height() >= Want.height());
  // One extra pixel is allowed because keeping the shape cannot meet both sides exactly: 97x61
  // with 32x20 wanted scales by 32/97, which makes the height 20.1.
  QVERIFY(Reduced.width() <= Want.width() + 1 && Reduced.height() <= Want.height() + 1);
  const QImage Smaller =
      Expected.scaled(Reduced.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Two different scaling filters are compared here, so even lossless files get a mean of 4. Lossy
  // ones add their own bound: 4 + 3 = 7 for JPEG.
  QVERIFY2(MeanChannelDifference(Reduced, Smaller) < (Lossy ? 4 - Tolerance : 4),
           qPrintable(QString::number(MeanChannelDifference(Reduced, Smaller))));

  QSize Size;
  QVERIFY(ReadPictureSize(Path.toStdString(), Size));
  QCOMPARE(Size, Expected.size());
}

// The encoder generates the gradient itself; the 2x2 picture handed to Encode is not used, as the
// arguments contain no %in.
void TestTiffReader::aboveTheBudgetIsReduced()
{
  // 5000 x 4500 with alpha takes 90 MB held whole: it comes out smaller, not at all refused.
  const QString Path = Encode(Gradient(2, 2), "large.tif",
                              {"-size", "5000x4500", "gradient:rgba(255,0,0,0.5)-rgba(0,0,255,1)",
                               "-compress", "LZW", "%out"});
  QVERIFY(!Path.isEmpty());
  QImage Img;
  TPictureInfo Info;
  QVERIFY(LoadPictureFile(Path.toStdString(), Img, &Info));
  QCOMPARE(Info.FullSize, QSize(5000, 4500));
  QCOMPARE(Img.format(), QImage::Format_ARGB32);
  QVERIFY(Img.width() < 5000 && Img.width() > 4000);
  // The shape is 10:9, where W * 9 equals H * 10. One row too many shifts the difference by 10, so
  // the height may be off by less than two rows.
  QVERIFY(qAbs(Img.width() * 9 - Img.height() * 10) < 20);
  // The top is red at half opacity, 0.5 * 255 = 127.5. The next check wants red near 255 there,
  // which fails if colours come back multiplied by alpha, since red would then be about 128.
  QVERIFY(qAbs(qAlpha(Img.pixel(10, 2)) - 128) < 3);
  QVERIFY(qRed(Img.pixel(10, 2)) > 245 && qBlue(Img.pixel(10, Img.height() - 2)) > 245);
}

void TestTiffReader::damagedFiles_data()
{
  QTest::addColumn<QByteArray>("Bytes");
  const QString Lzw = Encode(Gradient(97, 61), "d-lzw.tif", {"%in", "-compress", "LZW", "%out"});
  const QString Plain =
      Encode(Gradient(97, 61), "d-plain.tif", {"%in", "-compress", "None", "%out"});
  const QByteArray L = ReadBytes(Lzw), P = ReadBytes(Plain);
  QTest::newRow("lzw, truncated") << Truncated(L, L.size() / 2);
  QTest::newRow("uncompressed, truncated") << Truncated(P, P.size() / 2);
  QTest::newRow("lzw, data damaged") << Damaged(L, 8, 3);
  // The eight bytes kept still point to a directory, but the file ends before it.
  QTest::newRow("header only") << Truncated(P, 8);
  QTest::newRow("empty") << QByteArray();
}

// Loading is all or nothing: a file that breaks off midway must leave the image null, not partly
// filled.
void TestTiffReader::damagedFiles()
{
  QFETCH(QByteArray, Bytes);
  const QString Path = Save("damaged.tif", Bytes);
  QImage Img;
  QVERIFY(!LoadPictureFile(Path.toStdString(), Img));
  QVERIFY(Img.isNull());
}

// SizeKnown tells whether the header's size is still reported although the picture cannot be
// loaded. The rows separate area from side length: 200 million x 1 and 15000 squared (225 million
// pixels) keep their size, while 60000 squared (3.6 billion) is refused even for the size query.
void TestTiffReader::hostileHeaders_data()
{
  QTest::addColumn<QByteArray>("Bytes");
  QTest::addColumn<bool>("SizeKnown");
  QTest::newRow("60000 squared") << EmptyTiff(60000, 60000, false) << false;
  QTest::newRow("60000 squared, big-endian") << EmptyTiff(60000, 60000, true) << false;
  QTest::newRow("one row of 200 million") << EmptyTiff(200'000'000, 1, false) << true;
  QTest::newRow("15000 squared, no data") << EmptyTiff(15000, 15000, true) << true;
}

void TestTiffReader::hostileHeaders()
{
  QFETCH(QByteArray, Bytes);
  QFETCH(bool, SizeKnown);
  const QString Path = Save("hostile.tif", Bytes);
  QImage Img;
  QVERIFY(!LoadPictureFile(Path.toStdString(), Img));
  QVERIFY(Img.isNull());
  QSize Size;
  QCOMPARE(ReadPictureSize(Path.toStdString(), Size), SizeKnown);
}

QTEST_GUILESS_MAIN(TestTiffReader)
#include "TestTiffReader.moc"
