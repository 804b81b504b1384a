/*
 * Chooses how this session sets its wallpaper and carries out the change in two steps.
 * PrepareWallpaper picks the routes and records the screen layout, then returns a function that
 * resolves the file name and applies the picture; ApplyWallpaper simply does both at once. Desktop
 * and session kind are fixed at construction, while the lock screen flag is read at preparation,
 * so it must be set before that.
 */
#include "platform/linux/Class_LinuxWallpaper.h"

#include "platform/NoticeLog.h"
#include "platform/linux/Class_GSettingsRoute.h"
#include "platform/linux/Class_HyprpaperRoute.h"
#include "platform/linux/Class_KdeRoute.h"
#include "platform/linux/Class_LockScreenRoute.h"
#include "platform/linux/Class_LxqtRoute.h"
#include "platform/linux/Class_SwaybgRoute.h"
#include "platform/linux/Class_X11RootRoute.h"
#include "platform/linux/Class_XfceRoute.h"
#include "platform/linux/ImageBytes.h"
#include "platform/linux/ScreenLayout.h"
#include "platform/linux/WallpaperCopy.h"

#include <algorithm>
#include <filesystem>

bool UsesRootWindow(TDesktopKind Desktop, TSessionKind Session)
{
  return Desktop == TDesktopKind::Other && Session == TSessionKind::X11;
}

std::unique_ptr<IWallpaperRoute> WallpaperRouteFor(TDesktopKind Desktop, TSessionKind Session)
{
  switch (Desktop) {
  case TDesktopKind::Gnome:
    return std::make_unique<TGSettingsRoute>(GnomeBackgroundKeys);
  case TDesktopKind::Cinnamon:
    return std::make_unique<TGSettingsRoute>(CinnamonBackgroundKeys);
  case TDesktopKind::Mate:
    return std::make_unique<TGSettingsRoute>(MateBackgroundKeys);
  case TDesktopKind::Kde:
    return std::make_unique<TKdeRoute>();
  case TDesktopKind::Xfce:
    return std::make_unique<TXfceRoute>();
  case TDesktopKind::Lxqt:
    return std::make_unique<TLxqtRoute>();
  case TDesktopKind::Wlroots: {
    // Looked up for each new route, so a hyprpaper started or ended since the last change is
    // noticed.
    std::string Hyprpaper = HyprpaperSocket();
    if (!Hyprpaper.empty())
      return std::make_unique<THyprpaperRoute>(std::move(Hyprpaper));
    return std::make_unique<TSwaybgRoute>();
  }
  case TDesktopKind::Other:
    break;
  }
  if (UsesRootWindow(Desktop, Session))
    return std::make_unique<TX11RootRoute>();
  return nullptr;
}

TLinuxWallpaper::TLinuxWallpaper(TDesktopKind Desktop, TSessionKind Session)
    : FDesktop(Desktop), FSession(Session)
{
}

void TLinuxWallpaper::ApplyWallpaper(const std::string& FileName, int Style)
{
  PrepareWallpaper(FileName, Style)();
}

bool TLinuxWallpaper::WallpaperLost()
{
  // Only a root window picture is checked; for other desktops the answer is false.
  return UsesRootWindow(FDesktop, FSession) && !RootHasPicture();
}

// Only the root window takes pixels: every desktop reads its picture from a file.
std::function<void(const TDesktopPixels&)> TLinuxWallpaper::PreparePixels()
{
  if (!UsesRootWindow(FDesktop, FSession))
    return {};
  return [](const TDesktopPixels& P) {
    // The image wraps the caller's buffer without copying it, so P.Bits must stay valid until
    // ShowOnRoot returns.
    const QImage View(P.Bits, P.Width, P.Height, P.BytesPerLine,
                      P.Layout == TDesktopPixels::Rgb888 ? QImage::Format_RGB888
                                                         : QImage::Format_RGB32);
    ShowOnRoot(View, 2);
  };
}

bool TLinuxWallpaper::HasLockScreenPicture()
{
  return LockScreenRouteFor(FDesktop) != nullptr;
}

namespace {
// The desktop shows the picture already: a lock screen that refuses it is only logged.
void ApplyLockScreen(IWallpaperRoute& Route, const TWallpaperRequest& R)
{
  try {
    Route.Apply(R);
  } catch (const std::exception& E) {
    qCDebug(lcNotice, "lock screen: %s", E.what());
  }
}
} // namespace

std::function<void()> TLinuxWallpaper::PrepareWallpaper(const std::string& FileName, int Style)
{
  // Shared rather than unique, because std::function needs a copyable closure.
  std::shared_ptr<IWallpaperRoute> Route = WallpaperRouteFor(FDesktop, FSession);
  // Clearing the wallpaper leaves the lock screen as it is.
  std::shared_ptr<IWallpaperRoute> LockScreen =
      FAlsoLockScreen && !FileName.empty() ? LockScreenRouteFor(FDesktop) : nullptr;
  TWallpaperRequest R;
  R.Style = Style;
  R.Outputs = CurrentScreenLayout().Outputs;
  // At least 1, even when no outputs are known.
  R.Monitors = std::max(1, int(R.Outputs.size()));
  return [Route, LockScreen, R, FileName]() mutable {
    // A missing route is reported when the change runs, not while it is prepared.
    if (!Route)
      throw EPlatformError("this session offers no way to set the wallpaper");
    if (!FileName.empty()) {
      std::error_code Ec;
      std::string Absolute = std::filesystem::absolute(FileName, Ec).string();
      if (Ec)
        Absolute = FileName;
      // The URI is built after this choice, so it names the copy where one was made, and the lock
      // screen receives that same file.
      R.Path = Route->NeedsFreshName() ? FreshWallpaperCopy(Absolute) : Absolute;
      R.Uri = FileUri(R.Path);
    }
    // If this throws, the lock screen is not touched.
    Route->Apply(R);
    if (LockScreen)
      ApplyLockScreen(*LockScreen, R);
  };
}
