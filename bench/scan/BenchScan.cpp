// Scan speed and main-thread responsiveness of the change thread.
//
// Builds (once) a tree of 100 000 files in 1 111 folders (the root and three levels below it):
// PERCENT % pictures of 1 to 40 KB (30 by default), the rest other files; the files are sparse,
// since only names and sizes matter. With the file cache warm it times whole changes (thread
// start, scan, sorted list, completion step) interleaved with `find DIR -printf '%P\n' | sort -f`
// (names only: what listing a tree in order costs at least) and with `find DIR -type f -printf
// '%s %p\n' | sort -f` (every file stat'ed), and records the longest gap of a 1 ms timer on the
// main thread while each change runs, next to the same timer on an idle main thread (what the
// machine's own load costs). Each run prints "pair CHANGE FIND FIND_STAT" in milliseconds.
//
// Usage: bench_scan [DIR] [RUNS] [PERCENT]   (DIR defaults to /tmp/wendelo-bench-scan-PERCENT)

#include "core/Common.h"
#include "data/Class_BGList.h"
#include "data/Class_FolderList.h"
#include "data/Class_Settings.h"
#include "engine/Thread_AutoChange.h"
#include "lang/Class_MultiLan.h"
#include "platform/fake/FakePlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {
constexpr int Branches = 10;        // 10 × 10 × 10 leaf folders
constexpr int FilesPerFolder = 100; // in each leaf folder
const char* const PictureExts[] = {".jpg", ".JPG", ".jpeg", ".png", ".Png", ".bmp", ".gif"};
const char* const OtherExts[] = {".txt", ".xml", ".tif", ".jpg.bak", ".dat", ".jpe"};

bool WriteSparse(const QString& Path, qint64 Size)
{
  QFile F(Path);
  return F.open(QIODevice::WriteOnly) && F.resize(Size);
}

bool BuildLeaf(const QString& Leaf, int Percent, std::mt19937& Random)
{
  if (!QDir().mkpath(Leaf))
    return false;
  std::uniform_int_distribution<qint64> PictureSize(1024, 40 * 1024);
  std::uniform_int_distribution<qint64> OtherSize(0, 8 * 1024);
  for (int F = 0; F < FilesPerFolder; ++F) {
    const bool Picture = F % 100 < Percent;
    const QString Name = QStringLiteral("%1/File_%2_%3").arg(Leaf).arg(Random() % 100000).arg(F) +
                         (Picture ? PictureExts[F % 7] : OtherExts[F % 6]);
    if (!WriteSparse(Name, Picture ? PictureSize(Random) : OtherSize(Random)))
      return false;
  }
  return true;
}

bool BuildTree(const QString& Root, int Percent)
{
  const QString Marker = Root + "/.complete";
  if (QFile::exists(Marker))
    return true;
  std::printf("building the tree in %s ...\n", qPrintable(Root));
  std::mt19937 Random(1234);
  for (int A = 0; A < Branches; ++A)
    for (int B = 0; B < Branches; ++B)
      for (int C = 0; C < Branches; ++C) {
        const QString Leaf =
            QStringLiteral("%1/Album %2/Year %3/Set%4").arg(Root).arg(A).arg(B).arg(C);
        if (!BuildLeaf(Leaf, Percent, Random))
          return false;
      }
  return WriteSparse(Marker, 0);
}

struct TRun {
  double Millis = 0;
  double LongestGap = 0;
};

// Runs Work (which spins the event loop until it is done) with a 1 ms timer on the main thread
// and records the longest gap between its ticks.
template <typename TWork> TRun WithGapTimer(TWork Work)
{
  QElapsedTimer Clock, Gap;
  TRun Run;
  QTimer Tick;
  Tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&Tick, &QTimer::timeout, [&] {
    Run.LongestGap = std::max(Run.LongestGap, static_cast<double>(Gap.nsecsElapsed()) / 1e6);
    Gap.restart();
  });
  Tick.start(1);
  Clock.start();
  Gap.start();
  Work();
  Run.Millis = static_cast<double>(Clock.nsecsElapsed()) / 1e6;
  Run.LongestGap = std::max(Run.LongestGap, static_cast<double>(Gap.nsecsElapsed()) / 1e6);
  return Run;
}

// One change as the main window starts it.
TRun TimedChange()
{
  return WithGapTimer([] {
    const QPointer<TThdAutoChange> Thread = TThdAutoChange::Create();
    TThdAutoChange::WaitFor(Thread);
  });
}

// The same timer with nothing else to do: what the machine itself costs the main thread.
TRun TimedIdle(double Millis)
{
  return WithGapTimer([Millis] {
    QEventLoop Loop;
    QTimer::singleShot(static_cast<int>(Millis), &Loop, &QEventLoop::quit);
    Loop.exec();
  });
}

// The byte order of the C locale with A to Z folded, as the program sorts.
double TimedShell(const char* Command, const QString& Root)
{
  QElapsedTimer Clock;
  Clock.start();
  QProcess::execute("sh", {"-c", Command, "sh", Root});
  return static_cast<double>(Clock.nsecsElapsed()) / 1e6;
}

double TimedFindSort(const QString& Root)
{
  return TimedShell("find \"$1\" -printf '%P\\n' | LC_ALL=C sort -f >/dev/null", Root);
}

double TimedFindStatSort(const QString& Root)
{
  return TimedShell("find \"$1\" -type f -printf '%s %p\\n' | LC_ALL=C sort -f >/dev/null", Root);
}

double Median(std::vector<double> V)
{
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

// The change thread's questions with every picture name accepted, for timing the walk alone.
class TPictureFilter : public TFolderScan::TFilter {
public:
  bool AcceptFolder(std::string_view Name) const override { return Name != "." && Name != ".."; }
  bool AcceptFileName(std::string_view Name) const override { return PictureKind(Name) != -1; }
  bool AcceptFile(std::string_view Name, int64_t) const override { return AcceptFileName(Name); }
};

// Where the scan's own time goes, on this thread: the walk, then the sorted list.
void PrintPhases(const QString& Root, int Runs)
{
  std::vector<double> Walk, Sort;
  const TPictureFilter Filter;
  for (int I = 0; I < Runs; ++I) {
    QElapsedTimer Clock;
    Clock.start();
    std::vector<std::string> Found;
    TFolderScan(Filter).Walk(Root.toStdString(), true, Found);
    Walk.push_back(static_cast<double>(Clock.nsecsElapsed()) / 1e6);
    Clock.restart();
    TExStringList List;
    List.AddMany(std::move(Found));
    Sort.push_back(static_cast<double>(Clock.nsecsElapsed()) / 1e6);
  }
  std::printf("phases, median of %d: walk %.1f ms, sorted list %.1f ms\n", Runs, Median(Walk),
              Median(Sort));
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication App(argc, argv);
  const QStringList Args = App.arguments();
  const int Percent = Args.size() > 3 ? std::clamp(Args[3].toInt(), 0, 100) : 30;
  const QString Root = Args.size() > 1 && !Args[1].isEmpty()
                           ? Args[1]
                           : QStringLiteral("/tmp/wendelo-bench-scan-%1").arg(Percent);
  const int Runs = Args.size() > 2 ? std::max(1, Args[2].toInt()) : 5;
  if (!BuildTree(Root, Percent)) {
    std::fprintf(stderr, "cannot build the tree in %s\n", qPrintable(Root));
    return 1;
  }

  QTemporaryDir Data;
  DataDir = Data.path().toStdString() + "/";
  Settings = std::make_unique<TSettings>(DataDir + "settings.cfg");
  FolderList = std::make_unique<TFolderList>(DataDir + "folderlist.cfg");
  BGList = std::make_unique<TBGList>(DataDir + "bglist.cfg");
  MultiLan = std::make_unique<TMultiLan>();
  InstallFakePlatform().FakeDesktop->Size = {64, 48};
  Settings->SetSkipSize(0); // every picture goes into the list
  auto Item = std::make_unique<TFolderItem>();
  Item->Folder = Root.toStdString();
  Item->SubFolders = true;
  Item->InUse = true;
  FolderList->Add(std::move(Item));

  TFolderList Copy;
  Copy.Assign(*FolderList);
  TThdAutoChange Probe(Copy, 0);
  Probe.Execute();
  std::printf("pictures collected: %d\n", Probe.Files().Count());

  TimedChange(); // warm the cache on both sides
  TimedFindSort(Root);
  TimedFindStatSort(Root);
  std::vector<double> Scan, Find, FindStat, Gaps, IdleGaps;
  for (int I = 0; I < Runs; ++I) {
    const TRun R = TimedChange();
    Scan.push_back(R.Millis);
    Gaps.push_back(R.LongestGap);
    Find.push_back(TimedFindSort(Root));
    FindStat.push_back(TimedFindStatSort(Root));
    IdleGaps.push_back(TimedIdle(R.Millis).LongestGap);
    std::printf("pair %.1f %.1f %.1f\n", Scan.back(), Find.back(), FindStat.back());
    std::fflush(stdout);
  }
  PrintPhases(Root, Runs);
  std::printf("whole change (scan, sort, completion), median of %d: %8.1f ms\n", Runs,
              Median(Scan));
  std::printf("find -printf '%%P' | sort -f, median of %d:       %8.1f ms\n", Runs, Median(Find));
  std::printf("find -type f -printf '%%s %%p' | sort -f, median:  %8.1f ms\n", Median(FindStat));
  std::printf("longest main-thread gap (1 ms timer), worst run:   %8.2f ms\n",
              *std::max_element(Gaps.begin(), Gaps.end()));
  std::printf("the same timer with no scan running, worst run:    %8.2f ms\n",
              *std::max_element(IdleGaps.begin(), IdleGaps.end()));
  std::printf("main-thread gaps per run (scan / idle):");
  for (int I = 0; I < Runs; ++I)
    std::printf(" %.1f/%.1f", Gaps[I], IdleGaps[I]);
  std::printf(" ms\n");
  MultiLan.reset();
  BGList.reset();
  FolderList.reset();
  Settings.reset();
  return 0;
}
