#include "engine/ChangeBG.h"

#include "core/Common.h"
#include "core/FailureLog.h"
#include "core/Messages.h"
#include "data/Class_BGList.h"
#include "data/Class_Settings.h"
#include "data/TextUtil.h"
#include "engine/AfterChange.h"
#include "engine/BmpCodec.h"
#include "engine/Class_ChangeRoad.h"
#include "engine/Class_Desk.h"
#include "engine/Composer.h"
#include "engine/MonitorComposer.h"
#include "engine/PictureLoader.h"
#include "engine/Placement.h"
#include "platform/Platform.h"

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>

namespace {
IDesktopInfo* DesktopInfo()
{
  return PlatformInstalled() ? Platform().Desktop.get() : nullptr;
}

void DrawRule(TBGPos Rule, const QImage& Source, QImage& Target)
{
  const QRect Rect =
      PlacedRect(Rule, Source.width(), Source.height(), Target.width(), Target.height());
  IDesktopInfo* Desk = DesktopInfo();
  DrawByRule(Rule, Source, Target, Rect, Desk ? Desk->DesktopColor() : 0);
}

TComposeJob JobFromSettings(const std::string& FileName, const std::string& TargetFile)
{
  IDesktopInfo* Desk = DesktopInfo();
  if (!Desk)
    throw EPlatformError("no desktop information");
  const TDeskSize Size = Desk->VirtualDesktopSize();
  TComposeJob Job;
  Job.FileName = FileName;
  Job.TargetFile = TargetFile;
  Job.DeskWidth = Size.Width;
  Job.DeskHeight = Size.Height;
  Job.DeskColor = Desk->DesktopColor();
  Job.Position = BGList ? BGList->GetBGPos(FileName) : bpAuto;
  Job.CalStylePath = CalStylePath(Settings->CalStyle());
  Job.CalText =
      Settings->CalTextOptn() == ctBGName ? NameWithoutExt(FileName) : Settings->CalCustomText();
  Job.CalX = Settings->CalX();
  Job.CalY = Settings->CalY();
  Job.CalOpacity = Settings->CalOpacity();
  return Job;
}

// The picture of each monitor as last chosen; monitors without one show the current picture.
std::vector<std::string> MonitorFiles(size_t Count)
{
  std::vector<std::string> Files = Settings->MonitorBGFiles();
  Files.resize(Count, Settings->CurBGFile());
  for (std::string& F : Files)
    if (F.empty())
      F = Settings->CurBGFile();
  return Files;
}

TMonitorComposeJob MonitorJobFromSettings(const std::vector<TMonitorRect>& Monitors,
                                          const std::string& TargetFile)
{
  // The calendar and the desktop's own values as for one picture, the calendar on the primary.
  const TComposeJob Common = JobFromSettings(Settings->CurBGFile(), TargetFile);
  TMonitorComposeJob Job;
  Job.TargetFile = TargetFile;
  Job.DeskWidth = Common.DeskWidth;
  Job.DeskHeight = Common.DeskHeight;
  Job.DeskColor = Common.DeskColor;
  Job.CalStylePath = Common.CalStylePath;
  Job.CalText = Common.CalText;
  Job.CalX = Common.CalX;
  Job.CalY = Common.CalY;
  Job.CalOpacity = Common.CalOpacity;
  const std::vector<std::string> Files = MonitorFiles(Monitors.size());
  for (size_t I = 0; I < Monitors.size(); ++I) {
    const TMonitorRect& M = Monitors[I];
    Job.Monitors.push_back(
        {Files[I], BGList ? BGList->GetBGPos(Files[I]) : bpAuto, M.X, M.Y, M.Width, M.Height});
    if (M.Primary)
      Job.Primary = int(I);
  }
  return Job;
}

// Hands a composition's notice code on, also when the composition raises.
struct TCodeOut {
  TComposeResult& R;
  int32_t& C;
  ~TCodeOut() { C = R.Code; }
};

} // namespace

std::vector<TMonitorRect> MonitorsWithOwnPicture()
{
  IDesktopInfo* Desk = DesktopInfo();
  if (!Settings || Settings->MonitorMode() != mmEach || !Desk)
    return {};
  std::vector<TMonitorRect> Monitors = Desk->Monitors();
  if (Monitors.size() < 2)
    Monitors.clear(); // one monitor: the design's picture, exactly
  return Monitors;
}

namespace {
void Run(TChangeWork Work)
{
  if (TChangeRoad* Road = TChangeRoad::Active()) {
    Road->Submit(std::move(Work));
    return;
  }
  const TChangeOutcome Outcome = RunChangeWork(Work, TChangeRoad::ApplyLimitMs);
  if (Work.Complete)
    Work.Complete(Outcome);
}

// A change the user saw: the count (stopping at the integer limit rather than wrapping to a
// negative count) and the day of the last change move.
void CountChange()
{
  Settings->SetChangeCount(
      static_cast<int>(std::min<int64_t>(int64_t(Settings->ChangeCount()) + 1, INT32_MAX)));
  Settings->SetLastChangeDate(TodayNumber());
}

void SendOutcomeNotice(const TChangeOutcome& Outcome)
{
  if (Outcome.Code != ncNone)
    SendNotice(Outcome.Code, Outcome.Detail.empty() ? nullptr : &Outcome.Detail);
}

// The desktop call of a change. Where the desktop takes pixels (the root window), the picture is
// composed into memory, goes to the screen and is saved to Target beside the upload; the image
// it is to be composed into is returned. Elsewhere the saved Target is handed over: null.
std::shared_ptr<QImage> AddDesktopCall(TChangeWork& Work, const std::string& Target)
{
  TDesk Desk;
  std::function<void(const TDesktopPixels&)> ShowPixels = Desk.PreparePixels();
  if (!ShowPixels) {
    Work.Apply = Desk.PrepareWallpaper(Target, 2); // stretch: the file has the desktop's size
    return nullptr;
  }
  auto Composed = std::make_shared<QImage>();
  Work.Apply = [Composed, ShowPixels] { ShowPixels(DesktopPixelsOf(*Composed)); };
  Work.Save = [Composed, Target](int32_t& Code) {
    if (SaveBmpFile(*Composed, Target))
      return true;
    Code = ncSaveFailed;
    return false;
  };
  return Composed;
}

// The composition of FileName (or each monitor's picture) into Target, with everything it needs
// taken from the shared objects now; into Into instead where that is given.
void AddCompose(TChangeWork& Work, const std::string& FileName, const std::string& Target,
                const std::vector<TMonitorRect>& Monitors, std::shared_ptr<QImage> Into)
{
  if (Monitors.empty()) {
    TComposeJob Job = JobFromSettings(FileName, Target);
    Job.Into = Into.get();
    Work.Compose = [Job, Into](int32_t& Code, std::string&) {
      TComposeResult Result;
      const TCodeOut Out{Result, Code};
      return ComposePicture(Job, Result);
    };
  } else {
    TMonitorComposeJob Job = MonitorJobFromSettings(Monitors, Target);
    Job.Into = Into.get();
    Work.Compose = [Job, Into](int32_t& Code, std::string& Failed) {
      TComposeResult Result;
      const TCodeOut Out{Result, Code};
      return ComposeMonitors(Job, Result, &Failed);
    };
  }
}

// What showing a picture is to the user: a change (counted: the count and the day of the last
// change move), an earlier picture shown again (not counted), or the current picture composed
// again for a changed screen. The first two run the user's command after the change.
enum class TShowKind { Change, Earlier, Again };

// Composes FileName for the desktop as it is now and makes it the wallpaper. Monitors:
// MonitorsWithOwnPicture, as the caller found them. Everything the worker needs is taken from
// the shared objects here.
void ShowBackground(const std::string& FileName, TShowKind Kind,
                    const std::vector<TMonitorRect>& Monitors)
{
  const std::string Target = DataDir + "bg.bmp";
  TChangeWork Work;
  try {
    AddCompose(Work, FileName, Target, Monitors, AddDesktopCall(Work, Target));
  } catch (...) {
    LogCurrentFailure("composition");
    SendNotice(ncUnexpected);
    return;
  }
  Work.Complete = [Kind, FileName, Target](const TChangeOutcome& Outcome) {
    if (Outcome.Shown && Kind == TShowKind::Change && Settings)
      CountChange();
    SendOutcomeNotice(Outcome);
    if (Outcome.Shown && Kind != TShowKind::Again)
      RunAfterChangeCommand(Target, FileName);
  };
  Run(std::move(Work));
}
} // namespace

void ShowLastBackground()
{
  const std::string Target = DataDir + "bg.bmp";
  std::error_code Ec;
  if (!PlatformInstalled() || !Platform().Wallpaper || !Platform().Wallpaper->WallpaperLost() ||
      !std::filesystem::is_regular_file(Target, Ec))
    return;
  TChangeWork Work;
  Work.Apply = TDesk().PrepareWallpaper(Target, 2);
  Run(std::move(Work)); // not a change, and nothing to tell: the desktop shows what it did
}

void ClearBackground()
{
  TChangeWork Work;
  Work.Apply = TDesk().PrepareWallpaper({}, 2);
  // Clearing reports nothing; the desktop simply keeps what it shows.
  Run(std::move(Work));
}

void ChangeBackground(const std::string& FileName)
{
  // The current picture drawn again (a new calendar style or position) keeps each monitor's
  // own; another picture chosen by name (favourite, recent list) goes on every monitor.
  const bool Again = SameTextAZ(FileName, Settings->CurBGFile());
  Settings->SetCurBGFile(FileName);
  Settings->AddRecentBG(FileName);
  const std::vector<TMonitorRect> Monitors = MonitorsWithOwnPicture();
  if (!Monitors.empty() && !(Again && Settings->MonitorBGFiles().size() == Monitors.size()))
    Settings->SetMonitorBGFiles(std::vector<std::string>(Monitors.size(), FileName));
  ShowBackground(FileName, TShowKind::Change, Monitors);
}

namespace {
// Which of a change's candidates was shown, and which could not be read before it.
struct TFirstGood {
  int Shown = -1;
  std::vector<std::string> Failed;
};

// Composes the first candidate that can be read, within the limits.
bool ComposeFirstGood(const std::vector<TComposeJob>& Jobs, TFirstGood& Pick, int32_t& Code)
{
  const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(SkipLimitMs);
  for (size_t I = 0; I < Jobs.size(); ++I) {
    TComposeResult Result;
    const TCodeOut Out{Result, Code};
    if (ComposePicture(Jobs[I], Result)) {
      Pick.Shown = int(I);
      return true;
    }
    if (Result.Code != ncLoadFailed)
      return false; // not the picture's fault: another would fare no better
    Pick.Failed.push_back(Jobs[I].FileName);
    if (std::chrono::steady_clock::now() >= Until)
      break;
  }
  return false;
}

std::string JoinedNames(const std::vector<std::string>& Names)
{
  std::string Joined;
  for (const std::string& N : Names)
    Joined += (Joined.empty() ? "" : ", ") + N;
  return Joined;
}
} // namespace

void ChangeToFirstGood(const std::vector<std::string>& Candidates)
{
  if (Candidates.empty())
    return;
  const std::string Target = DataDir + "bg.bmp";
  TChangeWork Work;
  std::vector<TComposeJob> Jobs;
  std::shared_ptr<QImage> Into;
  try {
    Into = AddDesktopCall(Work, Target);
    for (const std::string& File : Candidates) {
      Jobs.push_back(JobFromSettings(File, Target));
      Jobs.back().Into = Into.get();
    }
  } catch (...) {
    LogCurrentFailure("composition");
    SendNotice(ncUnexpected);
    return;
  }
  auto Pick = std::make_shared<TFirstGood>(); // written by the worker, read once it is done
  Work.Compose = [Jobs = std::move(Jobs), Pick, Into](int32_t& Code, std::string&) {
    return ComposeFirstGood(Jobs, *Pick, Code);
  };
  Work.Complete = [Candidates, Pick](const TChangeOutcome& Outcome) {
    if (!Settings)
      return;
    TChangeOutcome Told = Outcome;
    if (Pick->Shown >= 0) {
      // Only a picture that was read becomes the current one; the sequence goes on after it.
      const std::string& Shown = Candidates[size_t(Pick->Shown)];
      Settings->SetAutoChangeBGFile(Shown);
      Settings->SetCurBGFile(Shown);
      Settings->AddRecentBG(Shown);
      if (Outcome.Shown) {
        CountChange();
        RunAfterChangeCommand(DataDir + "bg.bmp", Shown);
      }
    } else if (!Pick->Failed.empty()) {
      Settings->SetAutoChangeBGFile(Pick->Failed.back()); // the next change goes on after it
    }
    Settings->Save();
    // The pictures passed over are named, also when the change succeeded.
    if (!Pick->Failed.empty() &&
        (Told.Code == ncNone || Told.Code == ncLoadFailed || Told.Code == ncUnexpected)) {
      Told.Code = ncLoadFailed;
      Told.Detail = JoinedNames(Pick->Failed);
    }
    SendOutcomeNotice(Told);
  };
  Run(std::move(Work));
}

void ChangeMonitorBackgrounds(const std::vector<std::string>& Files, size_t Primary)
{
  if (Files.empty() || Primary >= Files.size())
    return;
  for (size_t I = 0; I < Files.size(); ++I)
    if (I != Primary)
      Settings->AddRecentBG(Files[I]);
  Settings->AddRecentBG(Files[Primary]); // the newest entry: the one the menus act on
  Settings->SetCurBGFile(Files[Primary]);
  Settings->SetMonitorBGFiles(Files);
  ShowBackground(Files[Primary], TShowKind::Change, MonitorsWithOwnPicture());
}

void RecomposeBackground()
{
  const std::string Current = Settings->CurBGFile();
  if (!Current.empty())
    ShowBackground(Current, TShowKind::Again, MonitorsWithOwnPicture());
}

std::string PreviousBackgroundFile()
{
  const std::vector<std::string>& History = Settings->RecentBGList();
  const std::string& Current = Settings->CurBGFile();
  const auto Found = std::find_if(History.begin(), History.end(), [&](const std::string& Entry) {
    return SameTextAZ(Entry, Current);
  });
  if (Found == History.begin())
    return {};
  return *std::prev(Found);
}

void ShowEarlierBackground(const std::string& FileName)
{
  Settings->SetCurBGFile(FileName);
  const std::vector<TMonitorRect> Monitors = MonitorsWithOwnPicture();
  if (!Monitors.empty())
    Settings->SetMonitorBGFiles(std::vector<std::string>(Monitors.size(), FileName));
  ShowBackground(FileName, TShowKind::Earlier, Monitors);
}

bool ComposeBackground(const std::string& FileName, const std::string& TargetFile, int32_t& Code)
{
  Code = ncNone;
  TComposeResult Result;
  const TCodeOut Out{Result, Code};
  const TComposeJob Job = JobFromSettings(FileName, TargetFile);
  return ComposePicture(Job, Result);
}

bool LoadPicture(const std::string& FileName, QImage& Bitmap, TPictureInfo* Info,
                 const TDecodeSize& Wanted)
{
  try {
    return LoadPictureFile(FileName, Bitmap, Info, Wanted);
  } catch (...) {
    LogCurrentFailure("loading the picture");
    return false;
  }
}

void FillBackground(QImage& Target)
{
  IDesktopInfo* Desk = DesktopInfo();
  Target.fill(QColor::fromRgb((Desk ? Desk->DesktopColor() : 0) | 0xFF000000u));
}

void DrawCentered(const QImage& Source, QImage& Target)
{
  DrawRule(bpCenter, Source, Target);
}
void DrawFitHeight(const QImage& Source, QImage& Target)
{
  DrawRule(bpFitHeight, Source, Target);
}
void DrawFitWidth(const QImage& Source, QImage& Target)
{
  DrawRule(bpFitWidth, Source, Target);
}
void DrawStretched(const QImage& Source, QImage& Target)
{
  DrawRule(bpStretch, Source, Target);
}
void DrawTiled(const QImage& Source, QImage& Target)
{
  DrawRule(bpTile, Source, Target);
}
