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
  void eachMonitorItsOwnPicture();
  void pictureThatFailsNamesItself();

private:
  QString Path(const char* Name) const { return FDir.filePath(Name); }
  // Composed alone for one monitor's size, as a one-monitor desktop would show it.
  QImage Alone(const QString& Picture, int W, int H, bool Calendar);
  TMonitorComposeJob TwoMonitors() const;

  QTemporaryDir FDir;
  TFixedToday FToday{46000};
};

void TestMonitorComposer::initTestCase()
{
  QVERIFY(Gradient(1600, 900).save(Path("wide.png")));
  QVERIFY(Gradient(500, 900).save(Path("tall.png")));
}

QImage TestMonitorComposer::Alone(const QString& Picture, int W, int H, bool Calendar)
{
  TComposeJob Job;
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

void TestMonitorComposer::eachMonitorItsOwnPicture()
{
  QVERIFY(Alone(Path("tall.png"), 600, 1000, true) != Alone(Path("tall.png"), 600, 1000, false));
  for (const bool Calendar : {false, true}) {
    TMonitorComposeJob Job = TwoMonitors();
    if (Calendar)
      WithCalendar(Job);
    TComposeResult R;
    QVERIFY(ComposeMonitors(Job, R));
    QCOMPARE(R.Code, ncNone);
    const QImage Desk = Composed(Path("desk.bmp"));
    QCOMPARE(Desk.size(), QSize(1880, 1000));
    QCOMPARE(Desk.copy(0, 0, 1280, 720), Alone(Path("wide.png"), 1280, 720, false));
    QCOMPARE(Desk.copy(1280, 0, 600, 1000), Alone(Path("tall.png"), 600, 1000, Calendar));
    QCOMPARE(Desk.pixel(10, 900), 0xFF203040u);
    QCOMPARE(Desk.pixel(1279, 999), 0xFF203040u);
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
