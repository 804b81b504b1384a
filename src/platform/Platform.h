#pragma once
// Operating-system services behind small interfaces. The interfaces are free of Qt so that the
// Windows implementations compile with a plain MinGW toolchain. One TPlatform is installed at
// start-up (native in the program, fakes in tests); nothing else reaches the operating system.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// Raised by a service that could not do its job (the wallpaper setter reports failure only so).
class EPlatformError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Makes a bitmap file the desktop wallpaper; an empty file name removes the wallpaper.
// Style: 0 centre, 1 tile, 2 stretch. Raises EPlatformError on failure.
class IWallpaperSetter {
public:
  virtual ~IWallpaperSetter() = default;
  virtual void ApplyWallpaper(const std::string& FileName, int Style) = 0;
};

struct TDeskSize {
  int Width = 0;
  int Height = 0;
};

// The whole virtual desktop in device pixels and the user's desktop colour (0x00RRGGBB).
class IDesktopInfo {
public:
  virtual ~IDesktopInfo() = default;
  virtual TDeskSize VirtualDesktopSize() = 0;
  virtual uint32_t DesktopColor() = 0;
};

// The set of services; members not provided by an implementation stay empty.
struct TPlatform {
  std::unique_ptr<IWallpaperSetter> Wallpaper;
  std::unique_ptr<IDesktopInfo> Desktop;

  virtual ~TPlatform() = default;
};

// The installed services. Install replaces them (tests install fakes); Platform() asserts one is
// installed.
void InstallPlatform(std::unique_ptr<TPlatform> P);
TPlatform& Platform();
bool PlatformInstalled();
