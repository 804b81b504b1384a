#pragma once
// Layer-shell compositors (sway, river, labwc, Wayfire, Hyprland without hyprpaper): a swaybg
// process shows the picture. It is started detached, so the background stays after the program
// ends as on every other desktop, and before the previous one ends, so the screen never shows an
// empty background: sway draws the older background above the newer until the older is gone.

#include "platform/linux/WallpaperRequest.h"

#include <QStringList>

class TSwaybgRoute : public IWallpaperRoute {
public:
  void Apply(const TWallpaperRequest& Request) override;
  // swaybg reads its file once at start: the same name can carry every change.
  bool NeedsFreshName() const override { return false; }
};

// swaybg's arguments: the whole picture on every output, or each output its own part.
QStringList SwaybgArguments(const TWallpaperRequest& Request);
