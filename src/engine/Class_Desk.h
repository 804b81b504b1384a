#pragma once
// Makes a bitmap file the desktop wallpaper through the installed platform service; an empty
// name removes the wallpaper. Short-lived: created, used for one call, released.

#include <functional>
#include <string>

class TDesk {
public:
  // Style: 0 centre, 1 tile, 2 stretch. Raises on failure.
  void ApplyWallpaper(const std::string& FileName, int Style);
  // The same call prepared on the main thread, to be made on any thread (it raises there). The
  // lock screen takes the picture too when the settings ask for it.
  std::function<void()> PrepareWallpaper(const std::string& FileName, int Style);
};
