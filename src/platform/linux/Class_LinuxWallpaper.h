#pragma once
// The wallpaper setter of a Linux session: picks the desktop's own route (GSettings, Plasma,
// xfconf, pcmanfm-qt, or the X11 root window) and hands it the picture under a fresh name
// where the desktop needs one. On a Wayland session without a known desktop it fails.

#include "platform/Platform.h"
#include "platform/linux/DesktopSession.h"

class IWallpaperRoute;

class TLinuxWallpaper : public IWallpaperSetter {
public:
  TLinuxWallpaper(TDesktopKind Desktop, TSessionKind Session);
  void ApplyWallpaper(const std::string& FileName, int Style) override;
  std::function<void()> PrepareWallpaper(const std::string& FileName, int Style) override;
  bool WallpaperLost() override;

private:
  TDesktopKind FDesktop;
  TSessionKind FSession;
};

// The route for a desktop and session; null when there is none (Wayland, no desktop).
std::unique_ptr<IWallpaperRoute> WallpaperRouteFor(TDesktopKind Desktop, TSessionKind Session);
