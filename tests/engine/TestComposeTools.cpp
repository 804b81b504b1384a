// The command-line tools as a user runs them: wendelo-compose's answers and exit codes, every
// picture format as its own encoder writes it, and mkcal building a style that the program then
// reads.

#include "calendar/Class_Calendar.h"
#include "common/Pictures.h"
#include "common/ReferenceEncoders.h"
#include "engine/BmpCodec.h"
#include "engine/PictureFormats.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// What one run of a tool left behind. Exit stays -1 when the tool did not start, did not end in
// time or crashed, so it matches none of the codes 0, 1 and 2 that the tests expect.
struct TRun {
  int Exit = -1;
  QString Out;
  QString Err;
};

// The tool is looked for beside the test program itself, so the build has to put both in one
// directory. A tool still running after 60 seconds is killed when P is destroyed, and the empty
// TRun goes back to the caller.
TRun Run(const QString& Tool, const QStringList& Args)
{
  QProcess P;
  P.start(QCoreApplication::applicationDirPath() + "/" + Tool, Args);
  TRun R;
  if (!P.waitForFinished(60000))
    return R;
  R.Exit = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  // Trimmed, so that the expected texts need no final line break; a break between two lines stays,
  // as in the row "style missing".
  R.Out = QString::fromLocal8Bit(P.readAllStandardOutput()).trimmed();
  R.Err = QString::fromLocal8Bit(P.readAllStandardError());
  return R;
}

// A file that cannot be opened gives a null image, whose empty size then fails the size check of
// the caller.
QImage ReadBmpFile(const QString& Path)
{
  QFile F(Path);
  QImage Img;
  if (F.open(QIODevice::ReadOnly)) {
    const QByteArray B = F.readAll();
    ReadBmp(reinterpret_cast<const unsigned char*>(B.constData()), size_t(B.size()), Img);
  }
  return Img;
}
} // namespace

// The tests share one temporary directory: initTestCase puts the source pictures and the calendar
// style there before any row is built, and the tools write their results beside them. The tests of
// mkcal add their own descriptions.
class TestComposeTools : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void compose_data();
  void compose();
  void composeEveryFormat_data();
  void composeEveryFormat();
  void mkcalBuildsAReadableStyle();
  void mkcalNamesTheFaultyLine();

private:
  QString Path(const QString& Name) const { return Dir.path() + "/" + Name; }
  // Removes the directory and all that the tools wrote when the test object goes.
  QTemporaryDir Dir;
};

void TestComposeTools::initTestCase()
{
  QVERIFY(Dir.isValid());
  QImage Wide(1920, 1080, QImage::Format_RGB32);
  Wide.fill(qRgb(10, 120, 200));
  QVERIFY(Wide.save(Path("wide.jpg"), "JPEG"));
  // The odd width shows how centring rounds: on a desktop 1600 wide, 99 columns are left over and
  // x becomes 49.
  QImage Big(1501, 1100, QImage::Format_RGB32);
  Big.fill(qRgb(200, 30, 30));
  QVERIFY(Big.save(Path("big.png"), "PNG"));
  // A style whose picture is the source of truth for the calendar check below.
  QImage Leaf(30, 20, QImage::Format_RGB888);
  Leaf.fill(qRgb(255, 255, 255));
  TCalHeader H;
  H.DayItem.X = H.MonthItem.X = H.TextItem.X = 1000; // no text on the leaf
  const std::string Style = TCalendar::StyleFileBytes(H, WriteBmp(Leaf));
  QFile F(Path("white.cal"));
  QVERIFY(F.open(QIODevice::WriteOnly));
  // F closes at the end of this method, which flushes the style to disk before a tool opens it.
  F.write(Style.data(), qint64(Style.size()));
}

// Exit code 0 comes with a rule line, 1 with a notice and 2, for arguments that cannot be used,
// with nothing on standard output. A missing style still prints the rule line before its notice,
// while a missing picture prints the notice alone.
void TestComposeTools::compose_data()
{
  QTest::addColumn<QStringList>("Args");
  QTest::addColumn<int>("Exit");
  QTest::addColumn<QString>("Out");
  const QString Out = Dir.path() + "/out.bmp";
  // 1920 x 1080 at a width of 1280 becomes 720 high, and half of the remaining 304 rows gives
  // y=152.
  QTest::newRow("auto fit width") << QStringList{Path("wide.jpg"), Out, "--desktop", "1280x1024"}
                                  << 0 << "rule=FitWidth x=0 y=152 w=1280 h=720";
  QTest::newRow("centred on colour") << QStringList{Path("big.png"), Out, "--desktop", "1600x1200",
                                                    "--position",    "5", "--color",   "00ff00"}
                                     << 0 << "rule=Center x=49 y=50 w=1501 h=1100";
  // The calendar position is a fraction of the desktop: 0.5 of 1280 is 640 and 0.25 of 1024 is
  // 256.
  QTest::newRow("with calendar") << QStringList{Path("big.png"), Out,          "--desktop",
                                                "1280x1024",     "--calendar", Path("white.cal"),
                                                "--x",           "0.5",        "--y",
                                                "0.25",          "--opacity",  "255",
                                                "--date",        "2024-03-05"}
                                 << 0 << "rule=Stretch x=0 y=0 w=1280 h=1024";
  QTest::newRow("style missing") << QStringList{Path("wide.jpg"), Out,          "--desktop",
                                                "800x600",        "--calendar", Path("none.cal")}
                                 << 1 << "rule=FitWidth x=0 y=75 w=800 h=450\nnotice=10";
  QTest::newRow("picture missing")
      << QStringList{Path("gone.jpg"), Out, "--desktop", "800x600"} << 1 << "notice=0";
  // The output path runs through wide.jpg, a plain file and not a directory, so saving fails
  // whatever rights the user has.
  QTest::newRow("not saved") << QStringList{Path("wide.jpg"), Path("wide.jpg/out.bmp"), "--desktop",
                                            "800x600"}
                             << 1 << "notice=40";
  QTest::newRow("bad desktop") << QStringList{Path("wide.jpg"), Out, "--desktop", "0x600"} << 2
                               << "";
  // The sharp picture keeps its shape at full height: 1501 * 720 / 1100 is 982 wide, which leaves
  // 149 columns on the left.
  QTest::newRow("blurred fill") << QStringList{Path("big.png"), Out,          "--desktop",
                                               "1280x720",      "--position", "7"}
                                << 0 << "rule=BlurFill x=149 y=0 w=982 h=720";
  QTest::newRow("bad position") << QStringList{Path("wide.jpg"), Out,          "--desktop",
                                               "80x60",          "--position", "8"}
                                << 2 << "";
  QTest::newRow("no output") << QStringList{Path("wide.jpg"), "--desktop", "80x60"} << 2 << "";
}

void TestComposeTools::compose()
{
  QFETCH(QStringList, Args);
  QFETCH(int, Exit);
  QFETCH(QString, Out);
  // Without this, a run that wrote nothing could pass on the picture of the row before it.
  QFile::remove(Path("out.bmp"));
  const TRun R = Run("wendelo-compose", Args);
  QCOMPARE(R.Exit, Exit);
  QCOMPARE(R.Out, Out);
  // Only rows that succeed are read back, so the unusable desktop "0x600" never gets as far as the
  // size check.
  if (Exit == 0) {
    const QImage Img = ReadBmpFile(Path("out.bmp"));
    const QStringList Desk = Args[Args.indexOf("--desktop") + 1].split('x');
    QCOMPARE(Img.size(), QSize(Desk[0].toInt(), Desk[1].toInt()));
    // The picture starts at (49, 50) in this row, so the corner pixel shows the colour alone.
    if (Args.contains("--color"))
      QCOMPARE(Img.pixel(0, 0), qRgb(0, 255, 0));
    // The point lies 5 columns and 4 rows inside the 30 x 20 leaf; the picture under it is red, so
    // white can only come from the leaf.
    if (Args.contains("--calendar")) // the white leaf at (640, 256), opaque
      QCOMPARE(Img.pixel(645, 260), qRgb(255, 255, 255));
  }
}

void TestComposeTools::composeEveryFormat_data()
{
  QTest::addColumn<QString>("Name");
  QTest::addColumn<QString>("Program");
  QTest::addColumn<QStringList>("Args");
  QTest::addColumn<double>("MeanTolerance"); // per channel, against the PNG composed alike
  // Name is both the row's name and the name of the encoded file, and its extension tells
  // PictureFormatOf which format is meant.
  const auto Row = [](const char* Name, const char* Program, QStringList Args, double Tolerance) {
    QTest::newRow(Name) << QString(Name) << QString(Program) << Args << Tolerance;
  };
  Row("lossy.webp", "cwebp", {"-quiet", "-q", "90", "%in", "-o", "%out"}, 2.0);
  // Scaled by libwebp while decoding, not by the program's own scaler: a hair apart.
  Row("lossless.webp", "cwebp", {"-quiet", "-lossless", "%in", "-o", "%out"}, 0.2);
  Row("photo.heic", "heif-enc", {"-q", "90", "%in", "-o", "%out"}, 2.5);
  Row("photo.avif", "heif-enc", {"-A", "-q", "90", "%in", "-o", "%out"}, 2.5);
  Row("lossy.jxl", "cjxl", {"%in", "%out", "-d", "1"}, 2.0);
  // Lossless files must give the same pixels as the PNG, since both then go through the same
  // scaling.
  Row("lossless.jxl", "cjxl", {"%in", "%out", "-d", "0"}, 0.0);
  Row("lzw.tif", "convert", {"%in", "-compress", "lzw", "%out"}, 0.0);
  Row("jpeg.tif", "convert", {"%in", "-compress", "jpeg", "-quality", "92", "%out"}, 2.0);
}

// Each format from one known picture by its reference encoder, composed as the program composes,
// against the PNG original composed alike; the file cut short, or with its first bytes gone,
// does not load (notice 0).
void TestComposeTools::composeEveryFormat()
{
  QFETCH(QString, Name);
  QFETCH(QString, Program);
  QFETCH(QStringList, Args);
  QFETCH(double, MeanTolerance);
  // A negative answer means that the format is not among those this build reads, so the row is
  // skipped and not failed.
  if (PictureFormatOf(Name.toStdString()) < 0)
    QSKIP("this build reads no such pictures");
  const QImage Original = Gradient(800, 500);
  QVERIFY(Original.save(Path("original.png"), "PNG"));
  QString Why;
  const QString Encoded = EncodeWithReference(Original, Dir.path(), Name, Program, Args, &Why);
  QVERIFY2(!Encoded.isEmpty(), qPrintable(Why));
  // The desktop has the 8:5 shape of the 800 x 500 original, so the picture is scaled by 0.8 and
  // leaves no bars that would dilute the mean difference.
  const QStringList Desk{"--desktop", "640x400"};
  QCOMPARE(Run("wendelo-compose", QStringList{Path("original.png"), Path("want.bmp")} + Desk).Exit,
           0);
  const TRun R = Run("wendelo-compose", QStringList{Encoded, Path("got.bmp")} + Desk);
  QVERIFY2(R.Exit == 0, qPrintable(R.Out + R.Err));
  const QImage Want = ReadBmpFile(Path("want.bmp")), Got = ReadBmpFile(Path("got.bmp"));
  QCOMPARE(Got.size(), QSize(640, 400));
  const double Mean = MeanChannelDifference(Got, Want);
  // The extra 0.01 leaves a little room even where the tolerance is 0.
  QVERIFY2(Mean <= MeanTolerance + 0.01, qPrintable(QString("mean difference %1").arg(Mean)));

  QFile F(Encoded);
  QVERIFY(F.open(QIODevice::ReadOnly));
  const QByteArray Bytes = F.readAll();
  F.close();
  QByteArray Headless = Bytes;
  // Sixteen bytes replace sixteen, so the length and all later offsets stay as they were and only
  // the signature at the start is lost.
  Headless.replace(0, 16, QByteArray(16, '\0'));
  for (const QByteArray& Bad : {Truncated(Bytes, Bytes.size() * 6 / 10), Headless}) {
    // The damaged bytes go under the same name, so the extension still promises the format and the
    // content alone can cause the failure.
    QVERIFY(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(Bad);
    F.close();
    const TRun Broken = Run("wendelo-compose", QStringList{Encoded, Path("bad.bmp")} + Desk);
    QCOMPARE(Broken.Exit, 1);
    QCOMPARE(Broken.Out, QString("notice=0"));
  }
}

void TestComposeTools::mkcalBuildsAReadableStyle()
{
  // A 30 x 20 opaque block inside a clear border of 5 pixels, with one opaque pixel at (10, 10) in
  // exactly the colour that the description names as transparent.
  QImage Art(40, 30, QImage::Format_ARGB32);
  Art.fill(Qt::transparent);
  for (int y = 5; y < 25; ++y)
    for (int x = 5; x < 35; ++x)
      Art.setPixel(x, y, y == 10 && x == 10 ? qRgb(255, 0, 255) : qRgb(20, 90, 40));
  QVERIFY(Art.save(Path("art.png"), "PNG"));
  QFile D(Path("style.desc"));
  QVERIFY(D.open(QIODevice::WriteOnly));
  // art.png is given without a directory and Run sets no working directory, so mkcal has to find
  // the picture from the place of the description.
  D.write("# a test style\npicture = art.png\ntransparent = FF00FF\ninfo = Test leaf\n"
          "date = 2024-03-05\nremark = made by a test\n[day]\nx = 3\ny = 4\nfont = DejaVu Sans\n"
          "size = 20\nbold = yes\ncolor = 102030\n[month]\nx = 5\n[text]\nitalic = yes\n");
  // Closed before mkcal starts, as bytes still in the buffer would be missing from the file it
  // reads.
  D.close();
  const TRun R = Run("mkcal", {Path("style.desc"), Path("Test Leaf.cal")});
  QCOMPARE(R.Exit, 0);
  const TCalendar Cal(Path("Test Leaf.cal").toStdString());
  // The name comes from the file name and the info text from the description; they differ only in
  // the case of one letter, which shows up a mix of the two.
  QCOMPARE(Cal.Name(), std::string("Test Leaf"));
  QCOMPARE(Cal.InfoText(), std::string("Test leaf"));
  QCOMPARE(Cal.InfoRemark(), std::string("made by a test"));
  // FF00FF reads the same in either byte order, so it is the day colour below that proves the swap
  // of red and blue.
  QCOMPARE(Cal.Header().TransparentColor, 0x00FF00FFu);
  QCOMPARE(Cal.Header().DayItem.Color, 0x00302010u); // RRGGBB written, 0x00BBGGRR stored
  QCOMPARE(Cal.Header().DayItem.FontSize, 20);
  QVERIFY(Cal.Header().DayItem.Bold && Cal.Header().TextItem.Italic);
  const QImage& Style = Cal.StyleImage();
  QCOMPARE(Style.size(), QSize(40, 30));
  QCOMPARE(Style.pixel(0, 0), qRgb(255, 0, 255)); // clear parts take the key colour
  QCOMPARE(Style.pixel(20, 20), qRgb(20, 90, 40));
  // Had this pixel kept the exact key colour, it would count as transparent, so mkcal has to store
  // a slightly different one.
  QVERIFY(Style.pixel(10, 10) != qRgb(255, 0, 255)); // an opaque key-coloured pixel stays
}

// The picture named is the one that mkcalBuildsAReadableStyle, which runs earlier, left in the
// directory, so the colour word on the third line is the only mistake. A failed build must leave
// no style file behind.
void TestComposeTools::mkcalNamesTheFaultyLine()
{
  QFile D(Path("bad.desc"));
  QVERIFY(D.open(QIODevice::WriteOnly));
  D.write("picture = art.png\n[day]\ncolor = green\n");
  D.close();
  const TRun R = Run("mkcal", {Path("bad.desc"), Path("bad.cal")});
  QCOMPARE(R.Exit, 1);
  QVERIFY2(R.Err.contains("line 3"), qPrintable(R.Err));
  QVERIFY(!QFile::exists(Path("bad.cal")));
}

QTEST_GUILESS_MAIN(TestComposeTools)
#include "TestComposeTools.moc"
