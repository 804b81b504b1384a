// HEIC and AVIF files written by heif-enc, read through the program's loader: pixels against the
// original, transparency, rotation and mirroring, the size from the header, and damaged or
// hostile files.

#include "common/Files.h"
#include "common/Pictures.h"
#include "common/ReferenceEncoders.h"
#include "engine/PictureLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTransform>
#include <QtTest>

namespace {
QByteArray BigEndian32(uint32_t V)
{
  QByteArray B(4, '\0');
  for (int i = 0; i < 4; ++i)
    B[i] = char((V >> (24 - 8 * i)) & 255);
  return B;
}

// heif-enc writes no rotation or mirroring. The picture's only 16-byte 'pixi' property becomes
// an 'irot' or 'imir' box of the same size (libheif passes over the bytes after the one it
// reads), so that no other box moves and the association stays with the primary image.
QByteArray WithTransform(QByteArray Heif, const char* Type, int Value)
{
  const qsizetype At = Heif.indexOf(QByteArray("\0\0\0\x10pixi", 8));
  if (At < 0 || Heif.indexOf(QByteArray("\0\0\0\x10pixi", 8), At + 1) >= 0)
    return {};
  Heif.replace(At + 4, 12, QByteArray(Type) + char(Value) + QByteArray(7, '\0'));
  return Heif;
}

// Every 'ispe' (image spatial extent) box made to claim Width x Height.
QByteArray WithClaimedSize(QByteArray Heif, uint32_t Width, uint32_t Height)
{
  for (qsizetype At = Heif.indexOf("ispe"); At >= 0; At = Heif.indexOf("ispe", At + 4))
    Heif.replace(At + 8, 8, BigEndian32(Width) + BigEndian32(Height));
  return Heif;
}
} // namespace

class TestHeifReader : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QVERIFY(Dir.isValid()); }
  void decodesLikeTheOriginal_data();
  void decodesLikeTheOriginal();
  void turnsAndMirrors_data();
  void turnsAndMirrors();
  void damagedFilesFail_data();
  void damagedFilesFail();
  void claimedSizeIsChecked_data();
  void claimedSizeIsChecked();
  void gridClaimIsChecked();

private:
  // The original encoded by heif-enc with Args (before the input and output); empty, having
  // skipped the test, when the encoder is missing.
  QString Encode(const QImage& Original, const QString& Name, QStringList Args)
  {
    Args << "%in"
         << "-o"
         << "%out";
    QString Why;
    const QString Path = EncodeWithReference(Original, Dir.path(), Name, "heif-enc", Args, &Why);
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

void TestHeifReader::decodesLikeTheOriginal_data()
{
  const QStringList Lossless{"-L", "-p", "chroma=444", "--matrix_coefficients=0"};
  QTest::addColumn<QString>("Name");
  QTest::addColumn<QStringList>("Args");
  QTest::addColumn<bool>("Alpha");
  QTest::addColumn<int>("Largest"); // the largest channel difference allowed
  QTest::addColumn<double>("Mean");
  QTest::newRow("HEIC") << "lossy.heic" << QStringList{"-q", "90"} << false << 40 << 2.0;
  // Lossless through RGB 4:4:4, but heif-enc's conversion from the PNG may be a level off.
  QTest::newRow("HEIC lossless") << "lossless.heic" << Lossless << false << 1 << 0.5;
  QTest::newRow("HEIC transparent") << "alpha.heic" << QStringList{"-q", "90"} << true << 40 << 2.0;
  QTest::newRow("AVIF") << "lossy.avif" << QStringList{"-A", "-q", "90"} << false << 40 << 2.0;
  QTest::newRow("AVIF lossless") << "lossless.avif" << (QStringList{"-A"} + Lossless) << false << 1
                                 << 0.5;
  QTest::newRow("AVIF transparent")
      << "alpha.avif" << QStringList{"-A", "-q", "90"} << true << 40 << 2.0;
}

void TestHeifReader::decodesLikeTheOriginal()
{
  QFETCH(QString, Name);
  QFETCH(QStringList, Args);
  QFETCH(bool, Alpha);
  QFETCH(int, Largest);
  QFETCH(double, Mean);
  // Odd sides: cropped from the coded size, and rows of RGB888 padded.
  const QSize Size(67, 45);
  const QImage Original = Alpha ? TransparentGradient(Size.width(), Size.height())
                                : Gradient(Size.width(), Size.height());
  const QString Path = Encode(Original, Name, Args);
  if (Path.isEmpty())
    QSKIP("heif-enc cannot write this file");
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
  if (Alpha) // the transparent edge stays transparent, the other one nearly opaque
    QVERIFY(qAlpha(Img.pixel(0, 20)) < 10 && qAlpha(Img.pixel(66, 20)) > 240);
  QSize Header;
  QVERIFY(ReadPictureSize(Path.toStdString(), Header));
  QCOMPARE(Header, Size);
}

void TestHeifReader::turnsAndMirrors_data()
{
  QTest::addColumn<QString>("Extension");
  QTest::addColumn<QByteArray>("Box");
  QTest::addColumn<int>("Value");
  QTest::addColumn<QTransform>("Turn"); // from the stored picture to the one shown
  QTest::addColumn<bool>("MirrorLeftRight");
  QTest::addColumn<bool>("MirrorUpDown");
  // 'irot' turns anticlockwise by quarters; 'imir' 0 mirrors top to bottom, 1 left to right.
  QTest::newRow("HEIC a quarter anticlockwise")
      << "heic" << QByteArray("irot") << 1 << QTransform().rotate(-90) << false << false;
  QTest::newRow("HEIC half a turn")
      << "heic" << QByteArray("irot") << 2 << QTransform().rotate(180) << false << false;
  QTest::newRow("AVIF three quarters anticlockwise")
      << "avif" << QByteArray("irot") << 3 << QTransform().rotate(90) << false << false;
  QTest::newRow("HEIC mirrored top to bottom")
      << "heic" << QByteArray("imir") << 0 << QTransform() << false << true;
  QTest::newRow("AVIF mirrored left to right")
      << "avif" << QByteArray("imir") << 1 << QTransform() << true << false;
}

void TestHeifReader::turnsAndMirrors()
{
  QFETCH(QString, Extension);
  QFETCH(QByteArray, Box);
  QFETCH(int, Value);
  QFETCH(QTransform, Turn);
  QFETCH(bool, MirrorLeftRight);
  QFETCH(bool, MirrorUpDown);
  const QImage Original = Gradient(67, 45);
  QStringList Args{"-L", "-p", "chroma=444", "--matrix_coefficients=0"};
  if (Extension == "avif")
    Args.prepend("-A");
  const QString Path = Encode(Original, "plain." + Extension, Args);
  if (Path.isEmpty())
    QSKIP("heif-enc cannot write this file");
  const QByteArray Turned = WithTransform(ReadBytes(Path), Box.constData(), Value);
  QVERIFY2(!Turned.isEmpty(), "heif-enc's layout changed: no single 'pixi' box to replace");
  const std::string File = Save("turned." + Extension, Turned).toStdString();
  const QImage Expected = Original.transformed(Turn)
                              .mirrored(MirrorLeftRight, MirrorUpDown)
                              .convertToFormat(QImage::Format_RGB888);
  QImage Img;
  TPictureInfo Info;
  QVERIFY(LoadPictureFile(File, Img, &Info));
  QCOMPARE(Img.size(), Expected.size());
  QCOMPARE(Info.FullSize, Expected.size());
  QVERIFY(LargestChannelDifference(Img, Expected) <= 1);
  QSize Header;
  QVERIFY(ReadPictureSize(File, Header));
  QCOMPARE(Header, Expected.size());
}

void TestHeifReader::damagedFilesFail_data()
{
  QTest::addColumn<QString>("Extension");
  QTest::addColumn<bool>("Truncate"); // else damaged
  QTest::newRow("HEIC truncated") << "heic" << true;
  QTest::newRow("HEIC damaged") << "heic" << false;
  QTest::newRow("AVIF truncated") << "avif" << true;
  QTest::newRow("AVIF damaged") << "avif" << false;
}

void TestHeifReader::damagedFilesFail()
{
  QFETCH(QString, Extension);
  QFETCH(bool, Truncate);
  const QString Path =
      Encode(Gradient(64, 48), "whole." + Extension,
             Extension == "avif" ? QStringList{"-A", "-q", "80"} : QStringList{"-q", "80"});
  if (Path.isEmpty())
    QSKIP("heif-enc cannot write this file");
  const QByteArray Whole = ReadBytes(Path);
  // Cut inside the coded picture; damaged throughout the boxes that describe it.
  const QByteArray Bad = Truncate ? Truncated(Whole, Whole.size() - 40) : Damaged(Whole, 40, 9);
  const std::string File = Save("bad." + Extension, Bad).toStdString();
  QImage Img;
  QVERIFY(!LoadPictureFile(File, Img));
  QVERIFY(Img.isNull());
  // A file cut before its boxes end gives no size either.
  QSize Header;
  QVERIFY(!ReadPictureSize(Save("cut." + Extension, Truncated(Whole, 100)).toStdString(), Header));
}

void TestHeifReader::claimedSizeIsChecked_data()
{
  QTest::addColumn<QString>("Extension");
  QTest::addColumn<QSize>("Claimed");
  QTest::addColumn<bool>("SizeRead"); // whether the header's size is one a picture may have
  QTest::newRow("HEIC beyond any picture") << "heic" << QSize(60000, 60000) << false;
  QTest::newRow("AVIF beyond any picture") << "avif" << QSize(60000, 60000) << false;
  // 144 megapixels are a picture, but not one held whole within the budget.
  QTest::newRow("HEIC beyond the budget") << "heic" << QSize(12000, 12000) << true;
  QTest::newRow("AVIF beyond the budget") << "avif" << QSize(12000, 12000) << true;
}

void TestHeifReader::claimedSizeIsChecked()
{
  QFETCH(QString, Extension);
  QFETCH(QSize, Claimed);
  QFETCH(bool, SizeRead);
  const QString Path =
      Encode(Gradient(64, 48), "small." + Extension,
             Extension == "avif" ? QStringList{"-A", "-q", "50"} : QStringList{"-q", "50"});
  if (Path.isEmpty())
    QSKIP("heif-enc cannot write this file");
  const std::string File = Save("claims." + Extension,
                                WithClaimedSize(ReadBytes(Path), Claimed.width(), Claimed.height()))
                               .toStdString();
  QImage Img;
  QVERIFY(!LoadPictureFile(File, Img));
  QSize Header;
  QCOMPARE(ReadPictureSize(File, Header), SizeRead);
  if (SizeRead)
    QCOMPARE(Header, Claimed);
}

// heif-enc stores even a small picture as a grid of one tile, whose size is in the 'idat' box
// (version, flags, rows and columns less one, then the 16-bit output width and height). Made to
// claim 16000 x 16000 behind an 'ispe' of 64 x 48, it must be refused before libheif allocates
// the grid (over a gigabyte of planes otherwise).
void TestHeifReader::gridClaimIsChecked()
{
  const QString Path = Encode(Gradient(64, 48), "grid.heic", QStringList{"-q", "50"});
  if (Path.isEmpty())
    QSKIP("heif-enc cannot write this file");
  QByteArray Heif = ReadBytes(Path);
  const qsizetype At = Heif.indexOf("idat");
  if (At < 0 || Heif.mid(At + 4, 8) != QByteArray("\0\0\0\0\0\x40\0\x30", 8))
    QSKIP("heif-enc wrote no one-tile grid of 64 x 48");
  Heif.replace(At + 8, 4, QByteArray("\x3E\x80\x3E\x80", 4));
  const std::string File = Save("grid-claims.heic", Heif).toStdString();
  QImage Img;
  QVERIFY(!LoadPictureFile(File, Img));
  QSize Header;
  QVERIFY(ReadPictureSize(File, Header));
  QCOMPARE(Header, QSize(64, 48));
}

QTEST_GUILESS_MAIN(TestHeifReader)
#include "TestHeifReader.moc"
