#include "engine/ChangeBG.h"

#include "core/Common.h"
#include "core/FailureLog.h"
#include "core/Messages.h"
#include "data/Class_BGList.h"
#include "data/Class_Settings.h"
#include "data/TextUtil.h"
#include "engine/Class_Desk.h"
#include "engine/Composer.h"
#include "engine/PictureLoader.h"
#include "engine/Placement.h"
#include "platform/Platform.h"

#include <QImage>
#include <algorithm>
#include <cstdint>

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
} // namespace

namespace {
// Composes FileName for the desktop as it is now and makes it the wallpaper. Counted is a change
// the user sees as one (the count and the day of the last change move); a new composition of the
// current picture for a changed screen is not.
void ShowBackground(const std::string& FileName, bool Counted)
{
  const std::string Target = DataDir + "bg.bmp";
  int32_t Code = ncNone;
  bool Ok = false;
  try {
    Ok = ComposeBackground(FileName, Target, Code);
  } catch (...) {
    LogCurrentFailure("composition");
    Ok = false;
  }
  std::string Detail;
  if (Ok) {
    try {
      TDesk Desk;
      Desk.ApplyWallpaper(Target, 2); // stretch: the file already has the desktop's size
      if (Counted) {
        // Stops at the integer limit rather than wrapping to a negative count.
        Settings->SetChangeCount(
            static_cast<int>(std::min<int64_t>(int64_t(Settings->ChangeCount()) + 1, INT32_MAX)));
        Settings->SetLastChangeDate(TodayNumber());
      }
    } catch (const EMissingProgram& E) {
      LogCurrentFailure("setting the wallpaper");
      Code = ncApplyFailed;
      Detail = E.Package();
    } catch (...) {
      LogCurrentFailure("setting the wallpaper");
      Code = ncApplyFailed;
    }
  }
  // A calendar notice says the picture was applied all the same; when the composition broke
  // off after it, nothing was applied.
  if (!Ok && (Code == ncNone || Code == ncCalendarFailed))
    Code = ncUnexpected;
  if (Code != ncNone)
    SendNotice(Code, Detail.empty() ? nullptr : &Detail);
}
} // namespace

void ChangeBackground(const std::string& FileName)
{
  Settings->SetCurBGFile(FileName);
  Settings->AddRecentBG(FileName);
  ShowBackground(FileName, true);
}

void RecomposeBackground()
{
  const std::string Current = Settings->CurBGFile();
  if (!Current.empty())
    ShowBackground(Current, false);
}

bool ComposeBackground(const std::string& FileName, const std::string& TargetFile, int32_t& Code)
{
  Code = ncNone;
  TComposeResult Result;
  struct TCodeOut { // hands the code on also when the composition raises
    TComposeResult& R;
    int32_t& C;
    ~TCodeOut() { C = R.Code; }
  } Out{Result, Code};
  const TComposeJob Job = JobFromSettings(FileName, TargetFile);
  return ComposePicture(Job, Result);
}

bool LoadPicture(const std::string& FileName, QImage& Bitmap)
{
  try {
    return LoadPictureFile(FileName, Bitmap);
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
