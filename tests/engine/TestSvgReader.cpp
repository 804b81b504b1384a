// SVG files written by the test, read through the program's loader: drawn at the size asked for
// (sharp, not a scaled raster), their own size from width/height or the view box, transparency,
// nothing outside the file reached, and damaged or hostile documents.

#include "common/Pictures.h"
#include "engine/PictureLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Left half red, right half blue, on a 64x48 canvas unless the header says otherwise.
QByteArray Halves(const QByteArray& Header = "width=\"64\" height=\"48\"")
{
  return "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" " + Header +
         " viewBox=\"0 0 64 48\"><rect x=\"0\" y=\"0\" width=\"32\" height=\"48\" "
         "fill=\"#ff0000\"/>"
         "<rect x=\"32\" y=\"0\" width=\"32\" height=\"48\" fill=\"#0000ff\"/></svg>";
}

QByteArray Png(const QImage& Img)
{
  return Encoded(Img, "PNG");
}
} // namespace

class TestSvgReader : public QObject {
  Q_OBJECT

  QTemporaryDir FDir;

  QString Write(const QString& Name, const QByteArray& Bytes)
  {
    const QString Path = FDir.filePath(Name);
    QFile F(Path);
    if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size())
      qFatal("cannot write %s", qPrintable(Path));
    return Path;
  }

  static bool Load(const QString& Path, QImage& Img, TPictureInfo& Info, const QSize& Want = {})
  {
    TDecodeSize Wanted;
    if (!Want.isEmpty())
      Wanted = [Want](const QSize&) { return Want; };
    return LoadPictureFile(Path.toStdString(), Img, &Info, Wanted);
  }

private slots:
  // At its own size, and at a desktop's: the edge between the halves stays one pixel wide at
  // any size, which a picture drawn small and enlarged would not.
  void drawnAtTheSizeAsked_data()
  {
    QTest::addColumn<QByteArray>("Header");
    QTest::addColumn<QSize>("Want");
    QTest::addColumn<QSize>("Drawn");
    QTest::newRow("own size") << QByteArray("width=\"64\" height=\"48\"") << QSize()
                              << QSize(64, 48);
    QTest::newRow("desktop") << QByteArray("width=\"64\" height=\"48\"") << QSize(1920, 1440)
                             << QSize(1920, 1440);
    // A wider want covers both sides: the picture keeps its shape and is cut by the rule later.
    QTest::newRow("wider want") << QByteArray("width=\"64\" height=\"48\"") << QSize(2560, 1080)
                                << QSize(2560, 1920);
    QTest::newRow("view box only") << QByteArray() << QSize() << QSize(64, 48);
    QTest::newRow("units") << QByteArray("width=\"64px\" height=\"48px\"") << QSize(640, 480)
                           << QSize(640, 480);
  }
  void drawnAtTheSizeAsked()
  {
    QFETCH(QByteArray, Header);
    QFETCH(QSize, Want);
    QFETCH(QSize, Drawn);
    const QString Path = Write("halves.svg", Halves(Header));
    QImage Img;
    TPictureInfo Info;
    QVERIFY(Load(Path, Img, Info, Want));
    QCOMPARE(Info.FullSize, QSize(64, 48));
    QCOMPARE(Img.size(), Drawn);
    QCOMPARE(Img.format(), QImage::Format_ARGB32);
    const int Mid = Drawn.width() / 2, Y = Drawn.height() / 2;
    QCOMPARE(Img.pixel(Mid - 1, Y), qRgb(255, 0, 0));
    QCOMPARE(Img.pixel(Mid, Y), qRgb(0, 0, 255));
    QCOMPARE(Img.pixel(0, 0), qRgb(255, 0, 0));
    QSize Size;
    QVERIFY(ReadPictureSize(Path.toStdString(), Size));
    QCOMPARE(Size, QSize(64, 48));
  }

  void uncoveredPartsAreTransparent()
  {
    const QString Path =
        Write("dot.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                         "<circle cx=\"20\" cy=\"20\" r=\"10\" fill=\"#00ff00\"/></svg>");
    QImage Img;
    TPictureInfo Info;
    QVERIFY(Load(Path, Img, Info));
    QCOMPARE(qAlpha(Img.pixel(0, 0)), 0);
    QCOMPARE(Img.pixel(20, 20), qRgb(0, 255, 0));
  }

  // An image beside the file, named by a relative or an absolute path, is not read; one carried in
  // the file (a data: address) is drawn. Scripts do not run and entities are not expanded.
  void nothingOutsideTheFileIsReached()
  {
    QImage Green(8, 8, QImage::Format_RGB32);
    Green.fill(qRgb(0, 255, 0));
    Write("beside.png", Png(Green));
    const QByteArray Inline = "data:image/png;base64," + Png(Green).toBase64();
    const QByteArray Doc =
        "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY e \"&#x41;\">]>"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
        " width=\"30\" height=\"10\"><rect width=\"30\" height=\"10\" fill=\"#000000\"/>"
        "<image x=\"0\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"beside.png\"/>"
        "<image x=\"10\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"" +
        FDir.filePath("beside.png").toUtf8() +
        "\"/><image x=\"20\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"" + Inline +
        "\"/><script>window.alert(1)</script><text>&e;</text></svg>";
    const QString Path = Write("outside.svg", Doc);
    QImage Img;
    TPictureInfo Info;
    QVERIFY(Load(Path, Img, Info));
    QCOMPARE(Img.pixel(5, 5), qRgb(0, 0, 0));
    QCOMPARE(Img.pixel(15, 5), qRgb(0, 0, 0));
    QCOMPARE(Img.pixel(25, 5), qRgb(0, 255, 0));
  }

  void damagedOrHostileDocumentsDoNotLoad_data()
  {
    QTest::addColumn<QByteArray>("Bytes");
    const QByteArray Good = Halves();
    QTest::newRow("truncated") << Good.left(Good.size() / 2);
    QTest::newRow("not xml") << QByteArray("\x89PNG\r\n\x1a\n garbage", 17);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not svg") << QByteArray("<html><body>hello</body></html>");
    QTest::newRow("no size") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    QTest::newRow("huge size") << Halves("width=\"60000\" height=\"60000\"");
    QByteArray Deep = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\">";
    Deep += QByteArray("<g>").repeated(5000) + QByteArray("</g>").repeated(5000) + "</svg>";
    QTest::newRow("nested too deep") << Deep;
    // Each entity ten of the one before: expanded in full it would be gigabytes.
    QByteArray Laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a0 \"lol\">";
    for (int I = 1; I < 10; ++I)
      Laughs += QStringLiteral("<!ENTITY a%1 \"%2\">")
                    .arg(I)
                    .arg(QStringLiteral("&a%1;").arg(I - 1).repeated(10))
                    .toUtf8();
    Laughs += "]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" "
              "height=\"9\"><text>&a9;</text></svg>";
    QTest::newRow("entity expansion") << Laughs;
  }
  void damagedOrHostileDocumentsDoNotLoad()
  {
    QFETCH(QByteArray, Bytes);
    const QString Path = Write("bad.svg", Bytes);
    QImage Img;
    TPictureInfo Info;
    QVERIFY(!Load(Path, Img, Info, QSize(1920, 1080)));
    QVERIFY(Img.isNull());
    QSize Size;
    QVERIFY(!ReadPictureSize(Path.toStdString(), Size));
  }

  // A want beyond the memory budget is drawn smaller, keeping the shape.
  void aWantPastTheBudgetIsDrawnSmaller()
  {
    const QString Path = Write("wide.svg", Halves());
    QImage Img;
    TPictureInfo Info;
    QVERIFY(Load(Path, Img, Info, QSize(16000, 12000)));
    QVERIFY(Img.width() < 16000);
    QVERIFY(qint64(Img.bytesPerLine()) * Img.height() <= qint64(80) << 20);
    QVERIFY(qAbs(double(Img.width()) / Img.height() - 64.0 / 48.0) < 0.01);
  }
};

QTEST_MAIN(TestSvgReader)
#include "TestSvgReader.moc"
