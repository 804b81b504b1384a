// LoadPreview on real picture files: sizes, placement in a fixed box, no enlargement, failures.

#include "core/Common.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Solid red PNGs of chosen sizes are written to one temporary directory, and LoadPreview is
// checked against them by result size and pixel colour. The data functions supply the rows that
// the test function of the same name fetches. Where the target's old content matters, it is first
// filled with another colour, so a pixel tells whether the picture was drawn over it.
class TestPreview : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;

  std::string Picture(int W, int H)
  {
    // The size is part of the name, so tests asking for the same size share one file in Dir.
    const QString Path = Dir.filePath(QStringLiteral("p%1x%2.png").arg(W).arg(H));
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(Qt::red);
    if (!QFileInfo::exists(Path))
      Image.save(Path);
    return Path.toStdString();
  }

private slots:
  void Sizes_data()
  {
    QTest::addColumn<QSize>("Picture");
    QTest::addColumn<QSize>("Box");
    QTest::addColumn<bool>("Fixed");
    QTest::addColumn<QSize>("Target");
    QTest::addColumn<QRect>("Drawn");
    QTest::newRow("wide picture, fit to width")
        << QSize(400, 300) << QSize(200, 200) << false << QSize(200, 150) << QRect(0, 0, 200, 150);
    // Scaled to 200 x 150, the picture leaves 50 rows of the box free, half of them above it: 25.
    QTest::newRow("wide picture, fixed box")
        << QSize(400, 300) << QSize(200, 200) << true << QSize(200, 200) << QRect(0, 25, 200, 150);
    // Height limits here: 147 / 600 * 300 = 73.5 goes to the even 74, and (196 - 74) / 2 = 61 is
    // the left edge.
    QTest::newRow("tall picture, fit to height")
        << QSize(300, 600) << QSize(196, 147) << true << QSize(196, 147) << QRect(61, 0, 74, 147);
    QTest::newRow("small picture is not enlarged")
        << QSize(100, 50) << QSize(200, 200) << false << QSize(100, 50) << QRect(0, 0, 100, 50);
    QTest::newRow("small picture centred")
        << QSize(100, 50) << QSize(200, 200) << true << QSize(200, 200) << QRect(50, 75, 100, 50);
    QTest::newRow("same aspect as box")
        << QSize(392, 294) << QSize(196, 147) << false << QSize(196, 147) << QRect(0, 0, 196, 147);
    // 9 x 2 into 4 x 4: 4 / 9 * 2 = 0.888... rounds to 1; 3 x 2 into 2 x 2: 1.333 rounds to 1.
    QTest::newRow("rounding") << QSize(9, 2) << QSize(4, 4) << false << QSize(4, 1)
                              << QRect(0, 0, 4, 1);
    // 10 x 5 into 5 x 5: 2.5 rounds to 2; 4 x 3 into 2 x 2: 1.5 rounds to 2.
    QTest::newRow("half down to even")
        << QSize(10, 5) << QSize(5, 5) << false << QSize(5, 2) << QRect(0, 0, 5, 2);
    QTest::newRow("half up to even")
        << QSize(4, 3) << QSize(2, 2) << false << QSize(2, 2) << QRect(0, 0, 2, 2);
    // 100 / 1000 * 1 = 0.1 would round to a height of 0, which is no image at all.
    QTest::newRow("a sliver keeps one pixel")
        << QSize(1000, 1) << QSize(100, 100) << false << QSize(100, 1) << QRect(0, 0, 100, 1);
  }

  void Sizes()
  {
    QFETCH(QSize, Picture);
    QFETCH(QSize, Box);
    QFETCH(bool, Fixed);
    QFETCH(QSize, Target);
    QFETCH(QRect, Drawn);
    QImage Image;
    // The fetched Picture hides the method of that name, hence this->.
    QVERIFY(LoadPreview(Box.width(), Box.height(), this->Picture(Picture.width(), Picture.height()),
                        Fixed, Image));
    QCOMPARE(Image.size(), Target);
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) {
        const bool Red = qRed(Image.pixel(X, Y)) > 128;
        // Fails both ways: red outside the expected rectangle, or no red inside it.
        if (Red != Drawn.contains(X, Y))
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(X).arg(Y)));
      }
  }

  void KeepsTheTargetsOwnPixelsAroundThePicture()
  {
    QImage Image(200, 200, QImage::Format_RGB32);
    Image.fill(Qt::blue);
    QVERIFY(LoadPreview(200, 200, Picture(400, 300), true, Image));
    // The picture starts at row 25, so this corner lies outside it and (100, 100) inside.
    QCOMPARE(Image.pixel(0, 0), QColor(Qt::blue).rgb());
    QCOMPARE(Image.pixel(100, 100), QColor(Qt::red).rgb());
  }

  void FailuresLeaveTheTargetAlone_data()
  {
    QTest::addColumn<QString>("File");
    QTest::addColumn<QSize>("Box");
    QTest::newRow("missing file") << "missing.png" << QSize(200, 200);
    QTest::newRow("empty name") << "" << QSize(200, 200);
    QTest::newRow("damaged picture") << "damaged.png" << QSize(200, 200);
    QTest::newRow("not a picture") << "notes.txt" << QSize(200, 200);
    // "ok" is swapped for a real picture below, leaving the zero width as the only cause of
    // failure.
    QTest::newRow("empty box") << "ok" << QSize(0, 147);
  }

  void FailuresLeaveTheTargetAlone()
  {
    QFETCH(QString, File);
    QFETCH(QSize, Box);
    QFile Damaged(Dir.filePath(QStringLiteral("damaged.png")));
    QVERIFY(Damaged.open(QIODevice::WriteOnly));
    // A valid PNG signature with no chunks behind it: recognised as PNG by its first bytes, but
    // not decodable.
    Damaged.write("\x89PNG\r\n\x1a\n garbage");
    Damaged.close();
    // Dir.filePath would turn an empty name into the directory's own path, so it is passed on
    // empty.
    std::string Path = File.isEmpty() ? std::string() : Dir.filePath(File).toStdString();
    if (File == QLatin1String("ok"))
      Path = Picture(40, 30);
    // 7 x 7 matches neither a box nor the 40 x 30 picture, so any resizing shows.
    QImage Image(7, 7, QImage::Format_RGB32);
    Image.fill(Qt::green);
    QVERIFY(!LoadPreview(Box.width(), Box.height(), Path, false, Image));
    QCOMPARE(Image.size(), QSize(7, 7));
    QCOMPARE(Image.pixel(3, 3), QColor(Qt::green).rgb());
  }
};

QTEST_MAIN(TestPreview)
#include "TestPreview.moc"
