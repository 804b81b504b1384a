// Saves that fail on real files: a file size limit that makes writes fail part-way (as a full
// disk does), a data folder that cannot be written, and a data folder removed while the program
// runs. Whatever fails, every old file keeps its bytes and no temporary file is left behind.
// Each failing save runs in a forked child, so that the limit or the lowered rights stay there.

#include "common/Files.h"
#include "core/Common.h"
#include "data/Class_BGList.h"
#include "data/Class_FolderList.h"
#include "data/Class_Settings.h"
#include "engine/BmpCodec.h"
#include "platform/linux/Class_XdgAutoRun.h"

#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// What a save said: its result where it gives one.
enum TOutcome { SaveFailed = 0, SaveSucceeded = 1, NoResult = 2, ChildBroke = 3 };
// Entries in a new file: a few make a file that fits in one write buffer, many one that does
// not; the two take different roads through a buffered file.
constexpr int Few = 3;
constexpr int Many = 300;

// Every file below Dir with its bytes.
std::map<QString, QByteArray> Snapshot(const QString& Dir)
{
  std::map<QString, QByteArray> Files;
  QDirIterator It(Dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QString Path = It.next();
    Files[Path.mid(Dir.size())] = ReadBytes(Path);
  }
  return Files;
}

// Runs Save in a child process where Prepare has run first (a limit, lowered rights).
int InChild(const std::function<void()>& Prepare, const std::function<int()>& Save)
{
  const pid_t Child = fork();
  if (Child == 0) {
    Prepare();
    _exit(Save());
  }
  int Status = 0;
  if (Child < 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status))
    return ChildBroke;
  return WEXITSTATUS(Status);
}

// Files may not grow beyond Limit bytes: a write past it fails with EFBIG instead of a signal.
void LimitFileSize(rlim_t Limit)
{
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit L{Limit, Limit};
  setrlimit(RLIMIT_FSIZE, &L);
}

// Without root the folder's mode is enough; root ignores it, so the child becomes "nobody".
void LowerRights()
{
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
    _exit(ChildBroke);
}

// Long names, so that even a few make a file larger than the smaller limits tried below.
std::vector<std::string> LongNames(const char* Prefix, int Count = Many)
{
  std::vector<std::string> Names;
  for (int I = 0; I < Count; ++I)
    Names.push_back(Prefix + std::string(120, 'n') + std::to_string(I) + ".jpg");
  return Names;
}

void FillSettings(TSettings& S, int Count = Many)
{
  S.SetRecentListMax(Count);
  S.SetRecentBGList(LongNames("/new/", Count));
}

void FillFolders(TFolderList& L, int Count = Many)
{
  for (const std::string& Name : LongNames("/new/", Count))
    L.Add(std::make_unique<TFolderItem>(TFolderItem{Name, true, true}));
}

void FillPictures(TBGList& L, int Count = Many)
{
  for (const std::string& Name : LongNames("/new/", Count))
    L.Add(std::make_unique<TBGItem>(TBGItem{Name, bpTile}));
}

QImage Picture(int Width, int Height, QRgb Colour)
{
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(Colour);
  return Image;
}

// The old stored files, written by the program's own saves.
void WriteOldFiles(const std::string& Data)
{
  TSettings S(Data + "settings.cfg");
  S.SetCurBGFile("/old/current.jpg");
  QVERIFY(S.Save());
  TFolderList F(Data + "folderlist.cfg");
  F.Add(std::make_unique<TFolderItem>(TFolderItem{"/old/folder", true, true}));
  QVERIFY(F.Save());
  TBGList B(Data + "bglist.cfg");
  B.Add(std::make_unique<TBGItem>(TBGItem{"/old/a.jpg", bpCenter}));
  QVERIFY(B.Save());
}

// The shared state as the running program holds it, read from Data and then changed.
void OpenSharedState(const std::string& Data, int Count = Many)
{
  DataDir = Data;
  Settings = std::make_unique<TSettings>(Data + "settings.cfg");
  FolderList = std::make_unique<TFolderList>(Data + "folderlist.cfg");
  BGList = std::make_unique<TBGList>(Data + "bglist.cfg");
  FillSettings(*Settings, Count);
  FillFolders(*FolderList, Count);
  FillPictures(*BGList, Count);
}

// Drops the shared state of this process without saving it.
void DropSharedState()
{
  Settings.reset();
  FolderList.reset();
  BGList.reset();
  DataDir.clear();
}
} // namespace

class TestSaveFaults : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void writeFailsPartWay_data();
  void writeFailsPartWay();
  void readOnlyDataFolderAtExit();
  void dataFolderRemovedWhileRunning();

private:
  std::unique_ptr<QTemporaryDir> FDir;
  std::string FData; // the data folder, ending in "/"
};

void TestSaveFaults::init()
{
  FDir = std::make_unique<QTemporaryDir>();
  QVERIFY(FDir->isValid());
  FData = Std(FDir->path()) + "/data/";
  QVERIFY(QDir().mkpath(QString::fromStdString(FData)));
  qputenv("XDG_CONFIG_HOME", FDir->filePath("config").toLocal8Bit());
}

void TestSaveFaults::cleanup()
{
  DropSharedState();
  qunsetenv("XDG_CONFIG_HOME");
  // A folder left read-only by a failed test must not stop its removal.
  QFile::setPermissions(QString::fromStdString(FData),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestSaveFaults::writeFailsPartWay_data()
{
  QTest::addColumn<QString>("target");
  QTest::addColumn<int>("entries");
  QTest::addColumn<qint64>("limit");

  // 0: the first write fails; 100: inside the first write; 20000: after more than one buffer.
  for (const char* Target :
       {"settings.cfg", "folderlist.cfg", "bglist.cfg", "exit save", "autostart", "bg.bmp"}) {
    for (const int Entries : {Few, Many})
      for (const qint64 Limit : {0, 100, 20000})
        if (Entries == Many || Limit < 20000)
          QTest::addRow("%s, %d entries, limit %lld", Target, Entries, Limit)
              << QString::fromLatin1(Target) << Entries << Limit;
  }
}

void TestSaveFaults::writeFailsPartWay()
{
  QFETCH(QString, target);
  QFETCH(int, entries);
  QFETCH(qint64, limit);
  WriteOldFiles(FData);
  TXdgAutoRun AutoRun;
  AutoRun.UpdateAutoRun("/old/wendelo", true, false);
  const std::string Bitmap = FData + "bg.bmp";
  QVERIFY(SaveBmpFile(Picture(4, 4, 0x123456), Bitmap));
  const auto Before = Snapshot(FDir->path());

  std::function<int()> Save;
  int Expected = SaveFailed;
  if (target == "settings.cfg") {
    Save = [&] {
      TSettings S(FData + "settings.cfg");
      FillSettings(S, entries);
      return S.Save() ? SaveSucceeded : SaveFailed;
    };
  } else if (target == "folderlist.cfg") {
    Save = [&] {
      TFolderList L(FData + "folderlist.cfg");
      FillFolders(L, entries);
      return L.Save() ? SaveSucceeded : SaveFailed;
    };
  } else if (target == "bglist.cfg") {
    Save = [&] {
      TBGList L(FData + "bglist.cfg");
      FillPictures(L, entries);
      return L.Save() ? SaveSucceeded : SaveFailed;
    };
  } else if (target == "exit save") {
    OpenSharedState(FData, entries);
    Expected = NoResult;
    Save = [] {
      DoneSharedState();
      return NoResult;
    };
  } else if (target == "autostart") {
    Expected = NoResult;
    Save = [&] {
      AutoRun.UpdateAutoRun("/new/" + std::string(entries * 100, 'p') + "/wendelo", true, true);
      return NoResult;
    };
  } else {
    const QImage New = Picture(entries, 100, 0xabcdef);
    Save = [New, &Bitmap] { return SaveBmpFile(New, Bitmap) ? SaveSucceeded : SaveFailed; };
  }
  QCOMPARE(InChild([&] { LimitFileSize(rlim_t(limit)); }, Save), Expected);
  const auto After = Snapshot(FDir->path());
  QCOMPARE(After.size(), Before.size()); // no temporary file left
  for (const auto& [Name, Bytes] : Before)
    QVERIFY2(After.count(Name) && After.at(Name) == Bytes, qPrintable(Name + " changed"));
}

void TestSaveFaults::readOnlyDataFolderAtExit()
{
  WriteOldFiles(FData);
  OpenSharedState(FData);
  const auto Before = Snapshot(FDir->path());
  const QString Data = QString::fromStdString(FData);
  // "nobody" must reach the folder to find it read-only.
  QVERIFY(QFile::setPermissions(FDir->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
  QVERIFY(QFile::setPermissions(Data, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther));
  const int Outcome = InChild(LowerRights, [] {
    DoneSharedState();
    return NoResult;
  });
  QCOMPARE(Outcome, int(NoResult));
  QCOMPARE(Snapshot(FDir->path()), Before);
}

void TestSaveFaults::dataFolderRemovedWhileRunning()
{
  WriteOldFiles(FData);
  OpenSharedState(FData);
  const std::string Expected = Settings->SaveToText();
  QVERIFY(QDir(QString::fromStdString(FData)).removeRecursively());
  DoneSharedState();
  // The folder is made again and holds what the program had.
  QCOMPARE(ReadBytes(QString::fromStdString(FData + "settings.cfg")), Bytes(Expected));
  TFolderList Folders(FData + "folderlist.cfg");
  QCOMPARE(Folders.Count(), Many + 1); // the old record and the new ones
  TBGList Pictures(FData + "bglist.cfg");
  QCOMPARE(Pictures.Count(), Many + 1);
  QCOMPARE(Pictures.GetBGPos(LongNames("/new/").back()), bpTile);
}

QTEST_GUILESS_MAIN(TestSaveFaults)
#include "TestSaveFaults.moc"
