// Shared state: folders with their fallback, day numbers, and the start-up/shut-down round trip.

#include "common/Files.h"
#include "common/FixedToday.h"
#include "common/ProgramFolders.h"
#include "core/Common.h"
#include "data/Class_BGList.h"
#include "data/Class_FolderList.h"
#include "data/Class_Settings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The folder tests work on process-wide state (AppDir, DataDir, ShareDir and the current folder)
// that outlives each slot, so each of them sets up its own folders before looking.
class TestSharedState : public QObject {
  Q_OBJECT

private slots:
  void dayNumbers_data();
  void dayNumbers();
  void todayFollowsTheClock();
  void dataDirBesideTheProgram();
  void dataDirFallsBackToConfigFolder_data();
  void dataDirFallsBackToConfigFolder();
  void filesReadBackIdentical();
};

// Day numbers count from 1899-12-30. 2000-01-01 is 36526, and the day before the start gives -1,
// so the count goes on below zero.
void TestSharedState::dayNumbers_data()
{
  QTest::addColumn<int>("Year");
  QTest::addColumn<int>("Month");
  QTest::addColumn<int>("Day");
  QTest::addColumn<int>("Number");
  QTest::newRow("day zero") << 1899 << 12 << 30 << 0;
  QTest::newRow("2000-01-01") << 2000 << 1 << 1 << 36526;
  QTest::newRow("leap day 2024") << 2024 << 2 << 29 << 45351;
  QTest::newRow("before day zero") << 1899 << 12 << 29 << -1;
}

void TestSharedState::dayNumbers()
{
  QFETCH(int, Year);
  QFETCH(int, Month);
  QFETCH(int, Day);
  QFETCH(int, Number);
  QCOMPARE(DayNumberOf(Year, Month, Day), Number);
  int Y = 0, M = 0, D = 0;
  // The same row is checked in both directions, so a mistake shared by only one of the two
  // conversions shows up.
  DateOfDayNumber(Number, Y, M, D);
  QCOMPARE(Y, Year);
  QCOMPARE(M, Month);
  QCOMPARE(D, Day);
}

void TestSharedState::todayFollowsTheClock()
{
  const QDate Now = QDate::currentDate();
  QCOMPARE(TodayNumber(), DayNumberOf(Now.year(), Now.month(), Now.day()));
  {
    // The fixed day holds only for the life of this object; the comparison after the block shows
    // that the clock is back.
    const TFixedToday Fixed(40000);
    QCOMPARE(TodayNumber(), 40000);
  }
  QCOMPARE(TodayNumber(), DayNumberOf(Now.year(), Now.month(), Now.day()));
}

void TestSharedState::dataDirBesideTheProgram()
{
  QTemporaryDir Tmp;
  SetUpFoldersAt(Tmp.path().toStdString());
  QCOMPARE(QString::fromStdString(AppDir), Tmp.path() + "/");
  // UserFolderName already ends in a slash, so the two parts join without one.
  QCOMPARE(DataDir, AppDir + UserFolderName());
  QVERIFY(QDir(QString::fromStdString(DataDir)).exists());
  QCOMPARE(QString::fromStdString(ShareDir), QString::fromStdString(AppDir));
  // Setting up the folders also changes the current folder, which here is the program's own
  // because ShareDir equals AppDir.
  QCOMPARE(QDir::currentPath() + "/", QString::fromStdString(AppDir));
}

void TestSharedState::dataDirFallsBackToConfigFolder_data()
{
  // Two different causes must lead to the same configuration folder.
  QTest::addColumn<bool>("Installed");
  QTest::newRow("folder cannot be made") << false;
  QTest::newRow("installed copy in a writable prefix") << true;
}

void TestSharedState::dataDirFallsBackToConfigFolder()
{
  QFETCH(bool, Installed);
  QTemporaryDir Prefix, Config;
  const auto [Program, Share] = MakeInstalledLayout(Prefix.path(), Installed);
  if (!Installed) // a file where the user's folder should be: it cannot be made, whoever runs it
    WriteBytes(Program + "/" + QString::fromStdString(UserFolderName()).chopped(1), "x");
  // The variable has to be set before the folders are set up, and it is removed right after so
  // that later tests do not pick up this temporary path.
  qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
  SetUpFoldersAt(Program.toStdString());
  qunsetenv("XDG_CONFIG_HOME");
  QCOMPARE(QString::fromStdString(DataDir), Config.path() + "/Wendelo/");
  QVERIFY(QDir(Config.path() + "/Wendelo").exists());
  // This tests only the installed case, where no user folder may appear beside the program; the
  // other row passes whatever is there.
  QVERIFY(!QDir(Program + "/" + QString::fromStdString(UserFolderName())).exists() || !Installed);
  // An installed copy reads its languages, styles and manual from its share folder, and only it.
  QCOMPARE(QString::fromStdString(ShareDir), (Installed ? Share : Program) + "/");
  QCOMPARE(QDir::currentPath() + "/", QString::fromStdString(ShareDir));
}

// Writes the three files, loads them into new objects and shuts down again without a change. The
// bytes must be the same after both rounds.
void TestSharedState::filesReadBackIdentical()
{
  QTemporaryDir Tmp;
  const std::string Data = Tmp.path().toStdString() + "/data/";
  QDir().mkpath(QString::fromStdString(Data));
  {
    Settings = std::make_unique<TSettings>(Data + "settings.cfg");
    // Both kinds of quotes, letters outside ASCII and a length above 64 are put in one name to
    // strain the text format.
    Settings->SetCurBGFile("/pictures/it's a \"long\" name with ümlauts and more than sixty-four "
                           "characters.jpg");
    Settings->AddRecentBG("/pictures/a.png");
    // 0.25 is exact in binary, so rounding cannot make the two rounds differ.
    Settings->SetCalX(0.25);
    FolderList = std::make_unique<TFolderList>(Data + "folderlist.cfg");
    FolderList->Add(std::make_unique<TFolderItem>(TFolderItem{"/pictures", true, true}));
    BGList = std::make_unique<TBGList>(Data + "bglist.cfg");
    BGList->SetBGPos(std::make_unique<TBGItem>(TBGItem{"/pictures/a.png", bpTile}));
    // DataDir still names the folder of an earlier test, so it is pointed here before the
    // shutdown.
    DataDir = Data;
    DoneSharedState();
  }
  const QByteArray S1 = ReadBytes(Data + "settings.cfg"), F1 = ReadBytes(Data + "folderlist.cfg"),
                   B1 = ReadBytes(Data + "bglist.cfg");
  // Without this check, files that stayed empty in both rounds would compare equal and prove
  // nothing.
  QVERIFY(!S1.isEmpty() && !F1.isEmpty() && !B1.isEmpty());

  Settings = std::make_unique<TSettings>(Data + "settings.cfg");
  FolderList = std::make_unique<TFolderList>(Data + "folderlist.cfg");
  BGList = std::make_unique<TBGList>(Data + "bglist.cfg");
  // The record was stored as "/pictures/a.png"; the lookup ignores case.
  QCOMPARE(BGList->GetBGPos("/PICTURES/A.PNG"), bpTile);
  DoneSharedState();
  QCOMPARE(ReadBytes(Data + "settings.cfg"), S1);
  QCOMPARE(ReadBytes(Data + "folderlist.cfg"), F1);
  QCOMPARE(ReadBytes(Data + "bglist.cfg"), B1);
}

QTEST_GUILESS_MAIN(TestSharedState)
#include "TestSharedState.moc"
