// A picture of its own on each monitor: every monitor's part of the desktop bitmap is exactly
// that picture composed alone for that monitor's size, the rest has the desktop colour, and the
// calendar lands on the primary monitor only.

#include "common/Files.h"
#include "common/FixedToday.h"
#include "common/Pictures.h"
#include "engine/MonitorComposer.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
QImage Composed(const QString& File)
{
  QImage Img(File);
  return Img.convertToFormat(QImage::Format_RGB32);
}

std::string StylePath()
{
  return Std(qEnvironmentVariable("WENDELO_SOURCE_DIR") + "/calendars/Light Leaf.cal");
}

// The same calendar for a one-picture job and a job of several monitors.
template <typename TJob> void WithCalendar(TJob& Job)
{
  Job.CalStylePath = StylePath();
  Job.CalText = "tall";
  Job.CalX = 0.1;
  Job.CalY = 0.2;
  Job.CalOpacity = 200;
}
} // namespace

class TestMonitorComposer : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void eachMonitorItsOwnPicture_data();
  void eachMonitorItsOwnPicture();
  void pictureThatFailsNamesItself();

private:
  QString Path(const char* Name) const { return FDir.filePath(Name); }
  // Composed alone for one monitor's size, as a one-monitor desktop would show it.
  QImage Alone(const QString& Picture, int W, int H, bool Calendar, int Rule = bpAuto);
  TMonitorComposeJob TwoMonitors() const;

  QTemporaryDir FDir;
  TFixedToday FToday{46000};
};

void TestMonitorComposer::initTestCase()
{
  QVERIFY(Gradient(1600, 900).save(Path("wide.png")));
  QVERIFY(Gradient(500, 900).save(Path("tall.png")));
  QVERIFY(Gradient(110, 70).save(Path("tile.png")));
  QVERIFY(Gradient(110, 70).save(Path("tile.bmp")));
  QImage Alpha = Gradient(400, 300, QImage::Format_ARGB32);
  for (int Y = 0; Y < Alpha.height(); ++Y)
    for (int X = 0; X < Alpha.width(); ++X)
      Alpha.setPixel(X, Y, (Alpha.pixel(X, Y) & 0x00FFFFFFu) | (uint(X * 255 / 399) << 24));
  QVERIFY(Alpha.save(Path("alpha.png")));
  QVERIFY(Gradient(300, 200).convertToFormat(QImage::Format_Indexed8).save(Path("palette.png")));
}

QImage TestMonitorComposer::Alone(const QString& Picture, int W, int H, bool Calendar, int Rule)
{
  TComposeJob Job;
  Job.Position = Rule;
  Job.FileName = Std(Picture);
  Job.TargetFile = Std(Path("alone.bmp"));
  Job.DeskWidth = W;
  Job.DeskHeight = H;
  Job.DeskColor = 0x203040;
  if (Calendar)
    WithCalendar(Job);
  TComposeResult R;
  if (!ComposePicture(Job, R))
    return {};
  return Composed(Path("alone.bmp"));
}

// A wide monitor (1280 x 720) beside a portrait one (600 x 1000); the strip below the wide one
// belongs to no monitor.
TMonitorComposeJob TestMonitorComposer::TwoMonitors() const
{
  TMonitorComposeJob Job;
  Job.Monitors = {{Std(Path("wide.png")), bpAuto, 0, 0, 1280, 720},
                  {Std(Path("tall.png")), bpAuto, 1280, 0, 600, 1000}};
  Job.Primary = 1;
  Job.TargetFile = Std(Path("desk.bmp"));
  Job.DeskWidth = 1880;
  Job.DeskHeight = 1000;
  Job.DeskColor = 0x203040;
  return Job;
}

// The portrait monitor's picture and rule: drawn in place in the desktop bitmap (streamed, or
// whole and tiled, where rows written at the bitmap's stride would spill past the monitor's edge
// into the strip below the wide one, and past the bitmap's end), or in a bitmap of its own and
// copied (transparency, a palette).
void TestMonitorComposer::eachMonitorItsOwnPicture_data()
{
  QTest::addColumn<QString>("Picture");
  QTest::addColumn<int>("Rule");
  QTest::newRow("streamed") << "tall.png" << int(bpAuto);
  QTest::newRow("tiled, streamed") << "tile.png" << int(bpTile);
  QTest::newRow("tiled, whole") << "tile.bmp" << int(bpTile);
  QTest::newRow("centred") << "tile.png" << int(bpCenter);
  QTest::newRow("transparent") << "alpha.png" << int(bpAutoFit);
  QTest::newRow("blurred fill") << "wide.png" << int(bpBlurFill);
  QTest::newRow("palette") << "palette.png" << int(bpTile);
}

void TestMonitorComposer::eachMonitorItsOwnPicture()
{
  QFETCH(QString, Picture);
  QFETCH(int, Rule);
  const QString File = Path(Picture.toUtf8().constData());
  QVERIFY(Alone(File, 600, 1000, true, Rule) != Alone(File, 600, 1000, false, Rule));
  for (const bool Calendar : {false, true}) {
    TMonitorComposeJob Job = TwoMonitors();
    Job.Monitors[1].FileName = Std(File);
    Job.Monitors[1].Position = Rule;
    if (Calendar)
      WithCalendar(Job);
    TComposeResult R;
    QVERIFY(ComposeMonitors(Job, R));
    QCOMPARE(R.Code, ncNone);
    const QImage Desk = Composed(Path("desk.bmp"));
    QCOMPARE(Desk.size(), QSize(1880, 1000));
    QCOMPARE(Desk.copy(0, 0, 1280, 720), Alone(Path("wide.png"), 1280, 720, false));
    QCOMPARE(Desk.copy(1280, 0, 600, 1000), Alone(File, 600, 1000, Calendar, Rule));
    QCOMPARE(Desk.copy(0, 720, 1280, 280), Desk.copy(0, 720, 1, 1).scaled(1280, 280));
    QCOMPARE(Desk.pixel(10, 900), 0xFF203040u);
  }
}

void TestMonitorComposer::pictureThatFailsNamesItself()
{
  WriteBytes(Path("broken.jpg"), "not a picture");
  TMonitorComposeJob Job = TwoMonitors();
  Job.Monitors[1].FileName = Std(Path("broken.jpg"));
  Job.TargetFile = Std(Path("never.bmp"));
  TComposeResult R;
  std::string Failed;
  QVERIFY(!ComposeMonitors(Job, R, &Failed));
  QCOMPARE(R.Code, ncLoadFailed);
  QCOMPARE(Failed, Std(Path("broken.jpg")));
  QVERIFY(!QFile::exists(Path("never.bmp")));
}

QTEST_MAIN(TestMonitorComposer)
#include "TestMonitorComposer.moc"
