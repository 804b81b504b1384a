// Changes driven by the change thread against real folders: the notices, the choice of the next
// picture, the pictures applied in order, and scans that run at the same time.

#include "ScanTree.h"
#include "common/Files.h"
#include "common/Pictures.h"
#include "common/SharedObjects.h"

#include "core/Common.h"
#include "data/Class_FolderList.h"
#include "data/Class_NeverList.h"
#include "data/Class_Settings.h"
#include "engine/ChangeBG.h"
#include "engine/NoticeCodes.h"
#include "engine/Thread_AutoChange.h"

#include <QDir>
#include <QPointer>
#include <QtTest>
#include <set>

namespace {
// One change the way the main window starts it, waited for with its completion step.
void RunChange()
{
  const QPointer<TThdAutoChange> Thread = TThdAutoChange::Create();
  TThdAutoChange::WaitFor(Thread);
}

QByteArray Pattern(const char* Format)
{
  QImage Img(320, 200, QImage::Format_RGB32);
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x)
      Img.setPixel(x, y, qRgb(x & 255, y, (x * y) & 255));
  return Encoded(Img, Format, -1);
}

std::string PathOr(const TScanTree& Tree, const QString& Relative)
{
  return Relative.isEmpty() ? std::string() : Tree.Path(Relative);
}
} // namespace

class TestAutoChange : public QObject {
  Q_OBJECT

private slots:
  void completion_data();
  void completion();
  void sequentialChangesApplyPicturesInOrder();
  void twoScansAtOnceGiveTwoSuccessiveChanges();
  void shuffleMayPickTheCurrentPictureAgain();
  void shuffleWithoutRepeatsShowsEachOnceARound();
  void neverShownPicturesAreLeftOut();
  void scanUsesTheCopiesTakenAtCreation();
  void picturesBelowTheSizeLimitAreCounted();
  void damagedPicturesArePassedOver_data();
  void damagedPicturesArePassedOver();
  void pictureTruncatedAfterTheScan_data();
  void pictureTruncatedAfterTheScan();
  void folderDeletedDuringTheScan();
  void eachMonitorTakesTheNextPictureOfItsShape();
};

void TestAutoChange::completion_data()
{
  QTest::addColumn<QStringList>("Pictures");
  QTest::addColumn<QStringList>("Records");
  QTest::addColumn<bool>("Shuffle");
  QTest::addColumn<QString>("Auto");
  QTest::addColumn<QString>("Current");
  QTest::addColumn<int>("Notice"); // -1: a change instead
  QTest::addColumn<QString>("Pick");

  const QStringList Abc{"P/a.png", "P/b.png", "P/c.png"};
  const QStringList InP{"us:P"};
  QTest::newRow("after b comes c") << Abc << InP << false << "P/b.png"
                                   << "" << -1 << "P/c.png";
  QTest::newRow("after c wraps to a") << Abc << InP << false << "P/c.png"
                                      << "" << -1 << "P/a.png";
  QTest::newRow("deleted successor still gives c")
      << QStringList{"P/a.png", "P/c.png"} << InP << false << "P/b.png"
      << "" << -1 << "P/c.png";
  QTest::newRow("no last pick gives the first")
      << QStringList{"P/c.png", "P/b.png", "P/a.png"} << InP << false << ""
      << "" << -1 << "P/a.png";
  QTest::newRow("only picture is the current one")
      << QStringList{"P/a.png"} << InP << false << "P/x.png"
      << "P/a.png" << int(ncOnlyOne) << "";
  QTest::newRow("only picture is the current one, other letter case")
      << QStringList{"P/a.png"} << InP << false << "P/x.png"
      << "P/A.PNG" << int(ncOnlyOne) << "";
  QTest::newRow("shuffle: only picture is the current one")
      << QStringList{"P/a.png"} << InP << true << "P/x.png"
      << "P/a.png" << int(ncOnlyOne) << "";
  QTest::newRow("only picture differs from the current one")
      << QStringList{"P/a.png"} << InP << false << "P/a.png"
      << "P/z.png" << -1 << "P/a.png";
  QTest::newRow("shuffle: only picture differs from the current one")
      << QStringList{"P/a.png"} << InP << true << ""
      << "P/z.png" << -1 << "P/a.png";
  QTest::newRow("no picture in the folders")
      << QStringList{"P/notes.txt", "P/small.png=100"} << InP << false << "P/x.png"
      << "" << int(ncNoPicture) << "";
  QTest::newRow("no folder in use") << Abc << QStringList{"s:P"} << false << "P/x.png"
                                    << "" << int(ncNoPicture) << "";
  QTest::newRow("empty folder list") << Abc << QStringList{} << false << "P/x.png"
                                     << "" << int(ncNoPicture) << "";
}

void TestAutoChange::completion()
{
  QFETCH(QStringList, Pictures);
  QFETCH(QStringList, Records);
  QFETCH(bool, Shuffle);
  QFETCH(QString, Auto);
  QFETCH(QString, Current);
  QFETCH(int, Notice);
  QFETCH(QString, Pick);
  TSharedObjects Shared;
  TScanTree Tree;
  QVERIFY(Tree.AddFiles(Pictures));
  Tree.FillFolderList(*FolderList, Records);
  Settings->SetSequence(Shuffle ? sqShuffle : sqSequential);
  Settings->SetAutoChangeBGFile(PathOr(Tree, Auto));
  Settings->SetCurBGFile(PathOr(Tree, Current));

  RunChange();

  if (Notice >= 0) {
    QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{Notice});
    QCOMPARE(Settings->AutoChangeBGFile(), PathOr(Tree, Auto));
    QCOMPARE(Settings->CurBGFile(), PathOr(Tree, Current));
    QVERIFY(Shared.Fake->FakeWallpaper->Calls.empty());
  } else {
    QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{});
    QCOMPARE(Settings->AutoChangeBGFile(), Tree.Path(Pick));
    QCOMPARE(Settings->CurBGFile(), Tree.Path(Pick));
    QCOMPARE(Shared.Fake->FakeWallpaper->Calls.size(), size_t(1));
  }
}

void TestAutoChange::sequentialChangesApplyPicturesInOrder()
{
  TSharedObjects Shared;
  TScanTree Tree;
  QVERIFY(Tree.AddFiles({"P/b.png", "P/Sub/a.png", "P/c.png", "P/skip.txt"}));
  Tree.FillFolderList(*FolderList, {"us:P"});
  std::vector<std::string> Applied;
  for (int I = 0; I < 4; ++I) {
    const QPointer<TThdAutoChange> Thread = TThdAutoChange::Create();
    TThdAutoChange::WaitFor(Thread);
    QTRY_VERIFY(Thread.isNull()); // it frees itself
    TThdAutoChange::WaitFor(Thread);
    Applied.push_back(Settings->CurBGFile());
  }
  const std::vector<std::string> Expected{Tree.Path("P/b.png"), Tree.Path("P/c.png"),
                                          Tree.Path("P/Sub/a.png"), Tree.Path("P/b.png")};
  QCOMPARE(Applied, Expected);
  QCOMPARE(Shared.Fake->FakeWallpaper->Calls.size(), size_t(4));
  QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{});
}

void TestAutoChange::twoScansAtOnceGiveTwoSuccessiveChanges()
{
  TSharedObjects Shared;
  TScanTree Tree;
  QVERIFY(Tree.AddFiles({"P/a.png", "P/b.png", "P/c.png"}));
  Tree.FillFolderList(*FolderList, {"us:P"});
  const QPointer<TThdAutoChange> First = TThdAutoChange::Create();
  const QPointer<TThdAutoChange> Second = TThdAutoChange::Create();
  TThdAutoChange::WaitFor(First);
  TThdAutoChange::WaitFor(Second);
  QCOMPARE(Settings->AutoChangeBGFile(), Tree.Path("P/b.png"));
  QCOMPARE(Settings->CurBGFile(), Tree.Path("P/b.png"));
  QCOMPARE(Shared.Fake->FakeWallpaper->Calls.size(), size_t(2));
  QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{});
}

void TestAutoChange::shuffleMayPickTheCurrentPictureAgain()
{
  TSharedObjects Shared;
  TScanTree Tree;
  QVERIFY(Tree.AddFiles({"P/a.png", "P/b.png"}));
  Tree.FillFolderList(*FolderList, {"us:P"});
  Settings->SetSequence(sqShuffle);
  SeedRandom(20240611);
  std::set<std::string> Seen;
  int Repeats = 0;
  for (int I = 0; I < 24; ++I) {
    const std::string Before = Settings->CurBGFile();
    RunChange();
    Repeats += Settings->CurBGFile() == Before;
    Seen.insert(Settings->CurBGFile());
  }
  QCOMPARE(Seen, (std::set<std::string>{Tree.Path("P/a.png"), Tree.Path("P/b.png")}));
  QVERIFY(Repeats > 0);
  QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{});
}

// Every picture once a round, in an order that changes from round to round; a restart in the
// middle of a round (the settings read back from their file) goes on with the same round.
void TestAutoChange::shuffleWithoutRepeatsShowsEachOnceARound()
{
  TSharedObjects Shared;
  TScanTree Tree;
  const QStringList Names = {"P/a.png", "P/b.png", "P/c.png", "P/d.png", "P/e.png"};
  QVERIFY(Tree.AddFiles(Names));
  Tree.FillFolderList(*FolderList, {"us:P"});
  Settings->SetSequence(sqShuffle);
  Settings->SetShuffleNoRepeat(true);
  SeedRandom(20261218);
  std::vector<std::string> Shown;
  for (int I = 0; I < 15; ++I) {
    if (I == 3 || I == 7) { // a restart
      QVERIFY(Settings->Save());
      Settings = std::make_unique<TSettings>(DataDir + "settings.cfg");
    }
    RunChange();
    Shown.push_back(Settings->CurBGFile());
  }
  std::set<std::string> All;
  for (const QString& Name : Names)
    All.insert(Tree.Path(Name));
  for (size_t Round = 0; Round < 3; ++Round) {
    const std::set<std::string> Seen(Shown.begin() + long(5 * Round),
                                     Shown.begin() + long(5 * Round + 5));
    QCOMPARE(Seen, All);
  }
  QVERIFY(Shown[4] != Shown[5] && Shown[9] != Shown[10]); // no repeat across a round's edge
  QVERIFY(!std::equal(Shown.begin(), Shown.begin() + 5, Shown.begin() + 5)); // a new order

  // A picture on each monitor: the monitors take the round's next pictures, none twice.
  Shared.Fake->FakeDesktop->Size = {2560, 1024};
  Shared.Fake->FakeDesktop->MonitorRects = {{0, 0, 1280, 1024, true}, {1280, 0, 1280, 1024, false}};
  Settings->SetMonitorMode(mmEach);
  Settings->SetMatchOrientation(false);
  std::set<std::string> OnMonitors;
  for (int I = 0; I < 2; ++I) {
    RunChange();
    OnMonitors.insert(Settings->MonitorBGFiles().begin(), Settings->MonitorBGFiles().end());
  }
  QCOMPARE(OnMonitors.size(), size_t(4));
  QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{});
}

// A picture on the never list (its name in any A-Z case) is not picked, in order or shuffled,
// across a restart that reads the list back; taken off the list it comes back; with every
// picture on it the folders hold none.
void TestAutoChange::neverShownPicturesAreLeftOut()
{
  TSharedObjects Shared;
  TScanTree Tree;
  QVERIFY(Tree.AddFiles({"P/a.png", "P/b.png", "P/c.png"}));
  Tree.FillFolderList(*FolderList, {"us:P"});
  NeverList->Add(Tree.Path("P/B.PNG"));
  QVERIFY(NeverList->Save());
  std::set<std::string> Shown;
  for (int I = 0; I < 8; ++I) {
    if (I == 4) { // a restart, shuffled from here on
      NeverList = std::make_unique<TNeverList>(DataDir + "neverlist.cfg");
      Settings->SetSequence(sqShuffle);
    }
    RunChange();
    Shown.insert(Settings->CurBGFile());
  }
  QCOMPARE(Shown, (std::set<std::string>{Tree.Path("P/a.png"), Tree.Path("P/c.png")}));

  NeverList->ClearRecords();
  Settings->SetSequence(sqSequential);
  Settings->SetAutoChangeBGFile(Tree.Path("P/a.png"));
  RunChange();
  QCOMPARE(Settings->CurBGFile(), Tree.Path("P/b.png"));

  for (const char* Name : {"P/a.png", "P/b.png", "P/c.png"})
    NeverList->Add(Tree.Path(Name));
  RunChange();
  QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{ncNoPicture});
}

void TestAutoChange::scanUsesTheCopiesTakenAtCreation()
{
  TSharedObjects Shared;
  TScanTree Tree;
  QVERIFY(Tree.AddFiles({"P/a.png=100"}));
  Tree.FillFolderList(*FolderList, {"us:P"});
  Settings->SetSkipSize(0);
  const QPointer<TThdAutoChange> Thread = TThdAutoChange::Create();
  FolderList->ClearRecords();
  Settings->SetSkipSize(1000000);
  TThdAutoChange::WaitFor(Thread);
  QCOMPARE(Settings->AutoChangeBGFile(), Tree.Path("P/a.png"));
}

// Only pictures below the size limit: the notice says how many were passed over.
void TestAutoChange::picturesBelowTheSizeLimitAreCounted()
{
  TSharedObjects Shared;
  TScanTree Tree;
  QVERIFY(Tree.AddFiles({"P/a.png=5000", "P/b.jpg=5000", "P/sub/c.png=100", "P/notes.txt=5"}));
  Tree.FillFolderList(*FolderList, {"us:P"});
  Settings->SetSkipSize(20480);
  RunChange();
  QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{ncNoPicture});
  QCOMPARE(Shared.Notices.Details, std::vector<std::string>{"3"});
}

void TestAutoChange::damagedPicturesArePassedOver_data()
{
  QTest::addColumn<QStringList>("Good"); // readable pictures after the damaged ones
  QTest::addColumn<QString>("Shown");    // empty: nothing changes
  QTest::newRow("then two good ones") << QStringList{"d.png", "e.png"} << "d.png";
  QTest::newRow("none good") << QStringList{} << "";
}

// A truncated JPEG, random bytes named PNG and an empty file come first in the sequence.
void TestAutoChange::damagedPicturesArePassedOver()
{
  QFETCH(QStringList, Good);
  QFETCH(QString, Shown);
  TSharedObjects Shared;
  TScanTree Tree;
  QStringList Files{"P/a.jpg", "P/b.png", "P/c.png"};
  for (const QString& G : Good)
    Files << "P/" + G;
  QVERIFY(Tree.AddFiles(Files));
  const QByteArray Jpeg = Pattern("JPEG");
  WriteBytes(Tree.Path("P/a.jpg"), Jpeg.left(Jpeg.size() / 2));
  WriteBytes(Tree.Path("P/b.png"), QByteArray(30000, 'x'));
  WriteBytes(Tree.Path("P/c.png"), QByteArray());
  Tree.FillFolderList(*FolderList, {"us:P"});
  Settings->SetSkipSize(0);
  RunChange();
  QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{ncLoadFailed});
  const std::string Named = Shared.Notices.Details.at(0);
  for (const char* Bad : {"P/a.jpg", "P/b.png", "P/c.png"})
    QVERIFY2(Named.find(Tree.Path(Bad)) != std::string::npos, Named.c_str());
  const TSettings Stored(Settings->FileName());
  if (Shown.isEmpty()) {
    // Nothing readable: nothing shown, nothing recorded, and the sequence has moved on.
    QVERIFY(Shared.Fake->FakeWallpaper->Calls.empty());
    QCOMPARE(Settings->CurBGFile(), std::string());
    QVERIFY(Settings->RecentBGList().empty());
    QCOMPARE(Stored.AutoChangeBGFile(), Tree.Path("P/c.png"));
    QCOMPARE(Settings->ChangeCount(), 0);
    return;
  }
  // The first good picture is shown, and only it is recorded; the change counts.
  QCOMPARE(Shared.Fake->FakeWallpaper->Calls.size(), size_t(1));
  QCOMPARE(Settings->CurBGFile(), Tree.Path("P/" + Shown));
  QCOMPARE(Settings->RecentBGList(), std::vector<std::string>{Tree.Path("P/" + Shown)});
  QCOMPARE(Stored.AutoChangeBGFile(), Tree.Path("P/" + Shown));
  QCOMPARE(Settings->ChangeCount(), 1);
  RunChange();
  QCOMPARE(Settings->CurBGFile(), Tree.Path("P/e.png"));
  QCOMPARE(Shared.Notices.Codes.size(), size_t(1)); // the damaged ones come later, not now
}

void TestAutoChange::pictureTruncatedAfterTheScan_data()
{
  QTest::addColumn<QString>("Name");
  QTest::addColumn<QByteArray>("Bytes");
  const QByteArray Jpeg = Pattern("JPEG"), Png = Pattern("PNG"), Bmp = Pattern("BMP");
  QTest::newRow("jpeg") << "a.jpg" << Jpeg.left(Jpeg.size() / 2);
  QTest::newRow("png") << "a.png" << Png.left(Png.size() / 2);
  QTest::newRow("bmp") << "a.bmp" << Bmp.left(Bmp.size() / 2);
  QTest::newRow("empty") << "a.png" << QByteArray();
}

// The picture is cut after the scan found it whole: the next one is shown instead.
void TestAutoChange::pictureTruncatedAfterTheScan()
{
  QFETCH(QString, Name);
  QFETCH(QByteArray, Bytes);
  TSharedObjects Shared;
  TScanTree Tree;
  QVERIFY(Tree.AddFiles({"P/" + Name, "P/b.png"}));
  Tree.FillFolderList(*FolderList, {"us:P"});
  Settings->SetSkipSize(0);
  const std::string Picture = Tree.Path("P/" + Name);
  const QPointer<TThdAutoChange> Thread = TThdAutoChange::Create();
  WriteBytes(Picture, Bytes); // the completion step runs on this thread, so only after this
  TThdAutoChange::WaitFor(Thread);
  QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{ncLoadFailed});
  QCOMPARE(Shared.Notices.Details, std::vector<std::string>{Picture});
  QCOMPARE(Settings->CurBGFile(), Tree.Path("P/b.png"));
  QCOMPARE(Shared.Fake->FakeWallpaper->Calls.size(), size_t(1));
}

void TestAutoChange::folderDeletedDuringTheScan()
{
  TSharedObjects Shared;
  TScanTree Tree;
  QStringList Files;
  for (int D = 0; D < 40; ++D)
    for (int F = 0; F < 50; ++F)
      Files << QString("P/d%1/f%2.png=10").arg(D).arg(F);
  QVERIFY(Tree.AddFiles(Files));
  Tree.FillFolderList(*FolderList, {"us:P"});
  Settings->SetSkipSize(0);
  const QPointer<TThdAutoChange> Thread = TThdAutoChange::Create();
  QVERIFY(QDir(QString::fromStdString(Tree.Path("P"))).removeRecursively());
  TThdAutoChange::WaitFor(Thread);
  // Nothing found, or a picture found before it went: either way a notice and no wallpaper.
  QCOMPARE(Shared.Notices.Codes.size(), size_t(1));
  const int64_t Code = Shared.Notices.Codes[0];
  QVERIFY2(Code == ncNoPicture || Code == ncLoadFailed, qPrintable(QString::number(Code)));
  if (Code == ncLoadFailed)
    QVERIFY(Settings->AutoChangeBGFile().rfind(Tree.Path("P/"), 0) == 0);
  QVERIFY(Shared.Fake->FakeWallpaper->Calls.empty());
}

// Two monitors, each with a picture of its own: the portrait monitor passes over wide pictures to
// the next portrait one; the sequence goes on after the last picture taken.
void TestAutoChange::eachMonitorTakesTheNextPictureOfItsShape()
{
  TSharedObjects Shared;
  TScanTree Tree;
  QVERIFY(Tree.AddFiles({"P/a.png", "P/b.png", "P/t.png"}));
  WriteBytes(Tree.Path("P/t.png"), Encoded(Gradient(50, 80), "PNG"));
  Tree.FillFolderList(*FolderList, {"us:P"});
  Shared.Fake->FakeDesktop->Size = {1880, 1000};
  Shared.Fake->FakeDesktop->MonitorRects = {{0, 0, 1280, 720, true}, {1280, 0, 600, 1000, false}};
  Settings->SetMonitorMode(mmEach);
  Settings->SetSkipSize(0); // the portrait picture is small
  RunChange();
  QCOMPARE(Settings->MonitorBGFiles(),
           (std::vector<std::string>{Tree.Path("P/a.png"), Tree.Path("P/t.png")}));
  QCOMPARE(Settings->CurBGFile(), Tree.Path("P/a.png"));
  QCOMPARE(Settings->AutoChangeBGFile(), Tree.Path("P/t.png"));
  Settings->SetMatchOrientation(false);
  RunChange();
  QCOMPARE(Settings->MonitorBGFiles(),
           (std::vector<std::string>{Tree.Path("P/a.png"), Tree.Path("P/b.png")}));
  QCOMPARE(Shared.Fake->FakeWallpaper->Calls.size(), size_t(2));
  QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{});
}

QTEST_MAIN(TestAutoChange)
#include "TestAutoChange.moc"
