#pragma once
// Makes a bitmap file the desktop wallpaper through the installed platform service; an empty
// name removes the wallpaper. Short-lived: created, used for one call, released.

#include <functional>
#include <string>

class QImage;
struct TDesktopPixels;

class TDesk {
public:
  // Style: 0 centre, 1 tile, 2 stretch. Raises on failure.
  void ApplyWallpaper(const std::string& FileName, int Style);
  // The same call prepared on the main thread, to be made on any thread (it raises there). The
  // lock screen takes the picture too when the settings ask for it.
  std::function<void()> PrepareWallpaper(const std::string& FileName, int Style);
  // Where the desktop takes the composed pixels themselves: that call, prepared the same way.
  // Empty where it needs the file.
  std::function<void(const TDesktopPixels&)> PreparePixels();
};

// A view of the composed desktop for PreparePixels' call; a layout the call does not know (a
// 16-bit picture's) is converted once. Image must outlive the result unless it was converted.
TDesktopPixels DesktopPixelsOf(const QImage& Image);
