// JPEG XL files written by cjxl, read through the program's loader: pixels against the original,
// transparency, orientation, the size from the header, and damaged or hostile files.

#include "common/Files.h"
#include "common/Pictures.h"
#include "common/ReferenceEncoders.h"
#include "engine/PictureLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A JPEG whose Exif segment holds only an orientation tag, right after the start marker.
QByteArray JpegWithOrientation(const QImage& Img, int Orientation)
{
  const QByteArray Jpeg = Encoded(Img, "JPEG", 95);
  QByteArray Tiff("II\x2A\0\x08\0\0\0", 8);
  Tiff += QByteArray("\x01\0\x12\x01\x03\0\x01\0\0\0", 10);
  Tiff += char(Orientation) + QByteArray(7, '\0');
  const QByteArray Body = QByteArray("Exif\0\0", 6) + Tiff;
  QByteArray Segment("\xFF\xE1", 2);
  Segment += char((Body.size() + 2) >> 8);
  Segment += char((Body.size() + 2) & 255);
  return Jpeg.left(2) + Segment + Body + Jpeg.mid(2);
}

// Writes bits as a JPEG XL codestream stores them: from the lowest bit of each byte up.
class TBitWriter {
public:
  void Put(uint32_t Value, int Count)
  {
    for (int i = 0; i < Count; ++i, ++FBits) {
      if (FBits % 8 == 0)
        FBytes += '\0';
      if (Value >> i & 1)
        FBytes[FBytes.size() - 1] = char(FBytes.back() | 1 << (FBits % 8));
    }
  }
  QByteArray Bytes() const { return FBytes; }

private:
  QByteArray FBytes;
  int FBits = 0;
};

// A bare codestream header claiming a square of Side x Side with default metadata, padded with
// zeros to 35 bytes: all a decoder needs to tell the size, and nothing to decode.
QByteArray ClaimingSquare(uint32_t Side)
{
  TBitWriter W;
  W.Put(0, 1); // not a small size
  W.Put(3, 2); // height coded in 30 bits
  W.Put(Side - 1, 30);
  W.Put(1, 3); // width from the height at the ratio 1:1
  W.Put(1, 1); // all metadata default
  QByteArray Header = QByteArray("\xFF\x0A", 2) + W.Bytes();
  return Header + QByteArray(35 - Header.size(), '\0');
}
} // namespace

class TestJxlReader : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QVERIFY(Dir.isValid()); }
  void decodesLikeTheOriginal_data();
  void decodesLikeTheOriginal();
  void orientation_data();
  void orientation();
  void damagedFilesFail_data();
  void damagedFilesFail();
  void claimedSizeIsChecked_data();
  void claimedSizeIsChecked();
  void notJpegXl_data();
  void notJpegXl();

private:
  // Input by cjxl with Args after the input and output; empty when cjxl is missing or fails.
  QString Encode(const QImage& Original, const QString& Name, const QStringList& Args,
                 const QString& Input = "%in")
  {
    QString Why;
    const QString Path = EncodeWithReference(Original, Dir.path(), Name, "cjxl",
                                             QStringList{Input, "%out"} + Args, &Why);
    if (Path.isEmpty())
      qWarning("%s", qPrintable(Why));
    return Path;
  }
  QString Save(const QString& Name, const QByteArray& Bytes)
  {
    QFile F(Dir.filePath(Name));
    if (F.open(QIODevice::WriteOnly))
      F.write(Bytes);
    return F.fileName();
  }
  QTemporaryDir Dir;
};

void TestJxlReader::decodesLikeTheOriginal_data()
{
  QTest::addColumn<QString>("Name");
  QTest::addColumn<QStringList>("Args");
  QTest::addColumn<bool>("Alpha");
  QTest::addColumn<int>("Largest"); // the largest channel difference allowed
  QTest::addColumn<double>("Mean");
  QTest::newRow("lossy") << "lossy.jxl" << QStringList{"-d", "1"} << false << 40 << 2.0;
  QTest::newRow("lossless") << "lossless.jxl" << QStringList{"-d", "0"} << false << 0 << 0.0;
  QTest::newRow("lossy transparent") << "alpha.jxl" << QStringList{"-d", "1"} << true << 40 << 2.0;
  QTest::newRow("lossless transparent")
      << "alpha-lossless.jxl" << QStringList{"-d", "0"} << true << 0 << 0.0;
  // The container form, with the codestream split into parts.
  QTest::newRow("lossless in a container")
      << "boxed.jxl" << QStringList{"-d", "0", "--container=1"} << false << 0 << 0.0;
}

void TestJxlReader::decodesLikeTheOriginal()
{
  QFETCH(QString, Name);
  QFETCH(QStringList, Args);
  QFETCH(bool, Alpha);
  QFETCH(int, Largest);
  QFETCH(double, Mean);
  // Odd sides: rows of RGB888 padded.
  const QSize Size(67, 45);
  const QImage Original = Alpha ? TransparentGradient(Size.width(), Size.height())
                                : Gradient(Size.width(), Size.height());
  const QString Path = Encode(Original, Name, Args);
  if (Path.isEmpty())
    QSKIP("cjxl cannot write this file");
  QImage Img;
  TPictureInfo Info;
  QVERIFY(LoadPictureFile(Path.toStdString(), Img, &Info));
  QCOMPARE(Img.format(), Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  QCOMPARE(Img.size(), Size);
  QCOMPARE(Info.FullSize, Size);
  QVERIFY(!Info.Paletted);
  QVERIFY2(LargestChannelDifference(Img, Original) <= Largest,
           qPrintable(QString::number(LargestChannelDifference(Img, Original))));
  QVERIFY2(MeanChannelDifference(Img, Original) <= Mean,
           qPrintable(QString::number(MeanChannelDifference(Img, Original))));
  QSize Header;
  QVERIFY(ReadPictureSize(Path.toStdString(), Header));
  QCOMPARE(Header, Size);
}

void TestJxlReader::orientation_data()
{
  QTest::addColumn<int>("Orientation");
  for (int O = 1; O <= 8; ++O)
    QTest::addRow("%d", O) << O;
}

// cjxl keeps a JPEG's Exif orientation when it recompresses the JPEG losslessly: the picture
// must come out as the program's JPEG reader turns the JPEG itself.
void TestJxlReader::orientation()
{
  QFETCH(int, Orientation);
  const QString Jpeg = Save("turned.jpg", JpegWithOrientation(Gradient(67, 45), Orientation));
  const QString Path = Encode(QImage(1, 1, QImage::Format_RGB32), "turned.jxl",
                              QStringList{"--lossless_jpeg=1"}, Jpeg);
  if (Path.isEmpty())
    QSKIP("cjxl cannot recompress the JPEG");
  QImage Expected, Img;
  TPictureInfo Info;
  QVERIFY(LoadPictureFile(Jpeg.toStdString(), Expected));
  QVERIFY(LoadPictureFile(Path.toStdString(), Img, &Info));
  QCOMPARE(Img.size(), Orientation >= 5 ? QSize(45, 67) : QSize(67, 45));
  QCOMPARE(Info.FullSize, Img.size());
  // The two decoders differ a little in their upsampling of the colours, not in where pixels go.
  QVERIFY2(MeanChannelDifference(Img, Expected) < 2.0,
           qPrintable(QString::number(MeanChannelDifference(Img, Expected))));
  QSize Header;
  QVERIFY(ReadPictureSize(Path.toStdString(), Header));
  QCOMPARE(Header, Img.size());
}

void TestJxlReader::damagedFilesFail_data()
{
  QTest::addColumn<bool>("Truncate"); // else damaged
  QTest::addColumn<bool>("Container");
  QTest::newRow("truncated") << true << false;
  QTest::newRow("truncated in a container") << true << true;
  QTest::newRow("damaged") << false << false;
  QTest::newRow("damaged in a container") << false << true;
}

void TestJxlReader::damagedFilesFail()
{
  QFETCH(bool, Truncate);
  QFETCH(bool, Container);
  QStringList Args{"-d", "0"};
  if (Container)
    Args << "--container=1";
  const QString Path = Encode(Gradient(64, 48), "whole.jxl", Args);
  if (Path.isEmpty())
    QSKIP("cjxl cannot write this file");
  const QByteArray Whole = ReadBytes(Path);
  const QByteArray Bad = Truncate ? Truncated(Whole, Whole.size() * 2 / 3) : Damaged(Whole, 12, 5);
  const std::string File = Save("bad.jxl", Bad).toStdString();
  QImage Img;
  QVERIFY(!LoadPictureFile(File, Img));
  QVERIFY(Img.isNull());
}

void TestJxlReader::claimedSizeIsChecked_data()
{
  QTest::addColumn<int>("Side");
  QTest::addColumn<bool>("SizeRead"); // whether the header's size is one a picture may have
  QTest::newRow("beyond any picture") << 60000 << false;
  // 144 megapixels are a picture, but not one held whole within the budget.
  QTest::newRow("beyond the budget") << 12000 << true;
}

void TestJxlReader::claimedSizeIsChecked()
{
  QFETCH(int, Side);
  QFETCH(bool, SizeRead);
  const std::string File = Save("claims.jxl", ClaimingSquare(uint32_t(Side))).toStdString();
  QImage Img;
  QVERIFY(!LoadPictureFile(File, Img));
  QSize Header;
  QCOMPARE(ReadPictureSize(File, Header), SizeRead);
  if (SizeRead)
    QCOMPARE(Header, QSize(Side, Side));
}

void TestJxlReader::notJpegXl_data()
{
  QTest::addColumn<QByteArray>("Bytes");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("a PNG") << Encoded(Gradient(8, 8), "PNG");
  QTest::newRow("only the signature") << QByteArray("\xFF\x0A", 2);
}

void TestJxlReader::notJpegXl()
{
  QFETCH(QByteArray, Bytes);
  const std::string File = Save("not.jxl", Bytes).toStdString();
  QImage Img;
  QVERIFY(!LoadPictureFile(File, Img));
  QSize Header;
  QVERIFY(!ReadPictureSize(File, Header));
}

QTEST_GUILESS_MAIN(TestJxlReader)
#include "TestJxlReader.moc"
