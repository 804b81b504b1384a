#include "engine/Thread_AutoChange.h"

#include "core/Common.h"
#include "core/Messages.h"
#include "data/Class_NeverList.h"
#include "data/Class_Settings.h"
#include "data/TextUtil.h"
#include "engine/ChangeBG.h"
#include "engine/MonitorPictures.h"

#include <QEventLoop>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

namespace {
// Subfolders never entered; letters A to Z in any case.
constexpr const char* SkippedFolders[] = {"recycled", "recycler", "system volume information"};
} // namespace

TThdAutoChange* TThdAutoChange::Create()
{
  const TFolderList NoFolders;
  auto Thread = std::make_unique<TThdAutoChange>(
      FolderList ? *FolderList : NoFolders, Settings ? Settings->SkipSize() : 0,
      NeverList ? NeverList->FoldedNames() : std::vector<std::string>());
  connect(Thread.get(), &QThread::finished, Thread.get(), &TThdAutoChange::ThreadEnded);
  Thread->FStarted = true;
  Thread->start();
  // From here on the object owns itself: ThreadEnded deletes it.
  return Thread.release();
}

void TThdAutoChange::WaitFor(const QPointer<TThdAutoChange>& Thread)
{
  if (!Thread || !Thread->FStarted || Thread->FCompleted)
    return;
  QEventLoop Loop;
  connect(Thread.data(), &TThdAutoChange::Done, &Loop, &QEventLoop::quit);
  connect(Thread.data(), &QObject::destroyed, &Loop, &QEventLoop::quit);
  Loop.exec();
}

TThdAutoChange::TThdAutoChange(const TFolderList& Source, int SkipSize,
                               std::vector<std::string> NeverNames)
    : FSkipSize(SkipSize), FNeverNames(std::move(NeverNames))
{
  FFolders.Assign(Source);
}

TThdAutoChange::~TThdAutoChange()
{
  wait();
}

void TThdAutoChange::run()
{
  Execute();
  FStage.store(stScanned, std::memory_order_release);
  // The worker waits here until the main thread has run the completion step.
  QMetaObject::invokeMethod(this, &TThdAutoChange::ScanFinished, Qt::BlockingQueuedConnection);
  if (FStage.load(std::memory_order_acquire) == stCompleted)
    FFiles.Clear(); // freed here rather than on the main thread with the object
  FStage.store(stEnded, std::memory_order_release);
}

void TThdAutoChange::Execute()
{
  try {
    for (int I = 0; I < FFolders.Count(); ++I) {
      const TFolderItem& Item = FFolders.Items(I);
      if (Item.InUse)
        ScanFolder(Item.Folder, Item.SubFolders);
    }
    LeaveOutNeverShown();
    FFiles.AddMany(std::move(FFound));
  } catch (const std::exception&) {
    // Memory ran out: the completion step works with what was collected.
  }
  FFound.clear();
  FFound.shrink_to_fit();
}

void TThdAutoChange::LeaveOutNeverShown()
{
  if (FNeverNames.empty())
    return;
  std::erase_if(FFound, [this](const std::string& Picture) {
    return std::binary_search(FNeverNames.begin(), FNeverNames.end(), LowerAZ(Picture));
  });
}

void TThdAutoChange::ScanFolder(const std::string& Path, bool SubFolders)
{
  TFolderScan(*this).Walk(Path, SubFolders, FFound);
}

bool TThdAutoChange::AcceptFolder(std::string_view Name) const
{
  if (Name == "." || Name == "..")
    return false;
  for (const char* Skipped : SkippedFolders) {
    if (SameTextAZ(Name, Skipped))
      return false;
  }
  return true;
}

bool TThdAutoChange::AcceptFileName(std::string_view Name) const
{
  return PictureKind(Name) != -1;
}

bool TThdAutoChange::AcceptFile(std::string_view Name, int64_t Size) const
{
  if (!AcceptFileName(Name))
    return false;
  if (Size >= FSkipSize)
    return true;
  FTooSmall.fetch_add(1, std::memory_order_relaxed);
  return false;
}

void TThdAutoChange::ScanFinished()
{
  if (FStage.load(std::memory_order_acquire) != stScanned)
    return;
  try {
    Complete();
  } catch (const std::exception&) {
    SendNotice(ncUnexpected);
  }
  FStage.store(stCompleted, std::memory_order_release);
}

void TThdAutoChange::Complete()
{
  if (!Settings)
    return; // the program is shutting down
  if (FFiles.Count() == 0) {
    // Pictures there were, but all below the size limit: the notice says how many.
    const int TooSmall = FTooSmall.load(std::memory_order_relaxed);
    const std::string Count = TooSmall > 0 ? std::to_string(TooSmall) : std::string();
    SendNotice(ncNoPicture, Count.empty() ? nullptr : &Count);
    return;
  }
  if (FFiles.Count() == 1 && SameTextAZ(FFiles[0], Settings->CurBGFile())) {
    SendNotice(ncOnlyOne);
    return;
  }
  const std::vector<TMonitorRect> Monitors = MonitorsWithOwnPicture();
  if (!Monitors.empty()) {
    CompleteEachMonitor(Monitors);
    return;
  }
  const std::vector<std::string> Candidates = NextPictures();
  Settings->SetAutoChangeBGFile(Candidates.front());
  // Stored before the picture is read: should reading it ever bring the program down, the next
  // start goes on with the picture after it instead of failing on the same one again.
  Settings->Save();
  ChangeToFirstGood(Candidates);
}

// The picture the sequence gives, then the ones to try should it not be readable: the next in
// order, or other random ones; never the current picture where there is another.
std::vector<std::string> TThdAutoChange::NextPictures() const
{
  const bool Shuffle = Settings->Sequence() == sqShuffle;
  if (Shuffle && Settings->ShuffleNoRepeat())
    return NoRepeatPictures();
  const int Count = FFiles.Count();
  std::vector<int> Indexes;
  int Index = Shuffle ? RandomIndex(Count) : FFiles.IndexOfNext(Settings->AutoChangeBGFile());
  const int Wanted = std::min(Count, SkipLimit);
  for (int Tries = 0; int(Indexes.size()) < Wanted && Tries < 4 * SkipLimit; ++Tries) {
    if (std::find(Indexes.begin(), Indexes.end(), Index) == Indexes.end() &&
        !(Count > 1 && !Indexes.empty() && SameTextAZ(FFiles[Index], Settings->CurBGFile())))
      Indexes.push_back(Index);
    Index = Shuffle ? RandomIndex(Count) : (Index + 1) % Count;
  }
  std::vector<std::string> Names;
  for (const int I : Indexes)
    Names.push_back(FFiles[I]);
  return Names;
}

// The round of the shuffle without repeats that the settings hold, its seed stored (a first
// seed drawn at random).
TShuffleRound TThdAutoChange::CurrentRound() const
{
  uint32_t Seed = Settings->ShuffleSeed();
  if (Seed == 0)
    Seed = uint32_t(RandomIndex(INT32_MAX)) | 1U;
  TShuffleRound Round = ShuffleRound(FFiles, Seed, Settings->AutoChangeBGFile());
  Settings->SetShuffleSeed(Round.Seed);
  return Round;
}

// As in order, but in the order of the round: the pictures not shown in it yet come first.
std::vector<std::string> TThdAutoChange::NoRepeatPictures() const
{
  const TShuffleRound Round = CurrentRound();
  const int Count = Round.Keyed.Count();
  const int First = Round.Keyed.IndexOfNext(Round.After);
  std::vector<std::string> Names;
  for (int Step = 0; Step < Count && int(Names.size()) < std::min(Count, SkipLimit); ++Step) {
    std::string Name = UnkeyedName(Round.Keyed[(First + Step) % Count]);
    if (Count > 1 && !Names.empty() && SameTextAZ(Name, Settings->CurBGFile()))
      continue;
    Names.push_back(std::move(Name));
  }
  return Names;
}

void TThdAutoChange::CompleteEachMonitor(const std::vector<TMonitorRect>& Monitors)
{
  TMonitorChoiceRules Rules;
  size_t Primary = 0;
  for (size_t I = 0; I < Monitors.size(); ++I) {
    const TMonitorRect& M = Monitors[I];
    Rules.Monitors.push_back(M.Height > M.Width ? TShape::Tall : TShape::Wide);
    if (M.Primary)
      Primary = I;
  }
  Rules.Shuffle = Settings->Sequence() == sqShuffle;
  Rules.MatchOrientation = Settings->MatchOrientation();
  Rules.After = Settings->AutoChangeBGFile();
  Rules.ShapeOf = PictureShape;
  Rules.Random = RandomIndex;
  // Without repeats, the monitors take the next pictures of the round, as in order.
  std::optional<TShuffleRound> Round;
  if (Rules.Shuffle && Settings->ShuffleNoRepeat()) {
    Round = CurrentRound();
    Rules.Shuffle = false;
    Rules.After = Round->After;
    Rules.ShapeOf = [](const std::string& Keyed) { return PictureShape(UnkeyedName(Keyed)); };
  }
  const TExStringList& From = Round ? Round->Keyed : FFiles;
  const TMonitorChoice Choice = ChooseMonitorPictures(From, Rules);
  std::vector<std::string> Files;
  for (const int Index : Choice.Indexes)
    Files.push_back(UnkeyedName(From[Index]));
  Settings->SetAutoChangeBGFile(Choice.Last >= 0 ? UnkeyedName(From[Choice.Last]) : Files[Primary]);
  Settings->Save(); // as for one picture: stored before any picture is read
  ChangeMonitorBackgrounds(Files, Primary);
}

void TThdAutoChange::ThreadEnded()
{
  wait();
  FStage.load(std::memory_order_acquire); // pairs with the worker's last store
  FCompleted = true;
  emit Done();
  deleteLater();
}
