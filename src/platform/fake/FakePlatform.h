#pragma once
// In-memory services for tests of everything that is not the platform layer itself.

#include "platform/Platform.h"
#include "platform/fake/FakeServices.h"

#include <string>
#include <vector>

struct TWallpaperCall {
  std::string FileName;
  int Style = 0;
  bool LockScreen = false; // the lock screen's picture set as well
};

class TFakeWallpaperSetter : public IWallpaperSetter {
public:
  void ApplyWallpaper(const std::string& FileName, int Style) override;
  bool HasLockScreenPicture() override { return LockScreenPicture; }
  void SetAlsoLockScreen(bool On) override { AlsoLockScreen = On; }

  std::vector<TWallpaperCall> Calls;
  bool Fail = false; // raise instead of recording
  bool LockScreenPicture = false;
  bool AlsoLockScreen = false;
};

class TFakeDesktopInfo : public IDesktopInfo {
public:
  TDeskSize VirtualDesktopSize() override { return Size; }
  std::vector<TMonitorRect> Monitors() override
  {
    return MonitorRects.empty() ? IDesktopInfo::Monitors() : MonitorRects;
  }
  uint32_t DesktopColor() override { return Color; }
  bool TrayIsStatusNotifier() override { return StatusNotifierTray; }

  TDeskSize Size{1280, 1024};
  std::vector<TMonitorRect> MonitorRects; // none: one monitor of Size
  uint32_t Color = 0x000000;
  bool StatusNotifierTray = false;
};

struct TFakePlatform : TPlatform {
  TFakeWallpaperSetter* FakeWallpaper = nullptr;
  TFakeDesktopInfo* FakeDesktop = nullptr;
  TFakeHotKeys* FakeHotKeys = nullptr;
  TFakeAutoRun* FakeAutoRun = nullptr;
  TFakeDisplayModes* FakeDisplayModes = nullptr;
  TFakeUserAccount* FakeAccount = nullptr;
  TFakeNotifier* FakeNotifier = nullptr;
  TFakeFileManager* FakeFileManager = nullptr;
};

// Installs a fresh set of fakes and returns it (owned by the installed platform).
TFakePlatform& InstallFakePlatform();
