#pragma once
// What every desktop's wallpaper route is given, and the route interface.

#include <string>
#include <vector>

// One monitor's part of the virtual desktop, in device pixels from the desktop's top-left corner.
struct TOutputArea {
  std::string Name; // the compositor's output name ("DP-1"); may be empty
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool Primary = false;
  int LogicalX = 0; // the screen's top-left corner as the desktop's own scripts see it
  int LogicalY = 0;
};

struct TWallpaperRequest {
  std::string Path;                 // absolute; empty removes the wallpaper
  std::string Uri;                  // file URI of Path; empty with it
  int Style = 2;                    // 0 centre, 1 tile, 2 stretch
  int Monitors = 1;                 // more than one: the picture spans the whole virtual desktop
  std::vector<TOutputArea> Outputs; // the monitors, for routes that set each one on its own
};

class IWallpaperRoute {
public:
  virtual ~IWallpaperRoute() = default;
  // Raises EPlatformError on failure.
  virtual void Apply(const TWallpaperRequest& Request) = 0;
  // True when the desktop ignores a path it already shows or caches pictures by path, so that
  // every change has to come under a new name.
  virtual bool NeedsFreshName() const { return true; }
};
