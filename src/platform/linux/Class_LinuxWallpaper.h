#pragma once
// The wallpaper setter of a Linux session: picks the desktop's own route (GSettings, Plasma,
// xfconf, pcmanfm-qt, or the X11 root window) and hands it the picture under a fresh name
// where the desktop needs one. On a Wayland session without a known desktop it fails. Asked to,
// it gives the desktop's lock screen the same file.

#include "platform/Platform.h"
#include "platform/linux/DesktopSession.h"

class IWallpaperRoute;

class TLinuxWallpaper : public IWallpaperSetter {
public:
  TLinuxWallpaper(TDesktopKind Desktop, TSessionKind Session);
  void ApplyWallpaper(const std::string& FileName, int Style) override;
  std::function<void()> PrepareWallpaper(const std::string& FileName, int Style) override;
  bool WallpaperLost() override;
  std::function<void(const TDesktopPixels&)> PreparePixels() override;
  bool HasLockScreenPicture() override;
  void SetAlsoLockScreen(bool On) override { FAlsoLockScreen = On; }

private:
  TDesktopKind FDesktop;
  TSessionKind FSession;
  bool FAlsoLockScreen = false;
};

// An X11 session without a known desktop: its wallpaper is the root window's background.
bool UsesRootWindow(TDesktopKind Desktop, TSessionKind Session);
// The route for a desktop and session; null when there is none (Wayland, no desktop).
std::unique_ptr<IWallpaperRoute> WallpaperRouteFor(TDesktopKind Desktop, TSessionKind Session);
