#include "engine/Class_Desk.h"

#include "core/Common.h"
#include "data/Class_Settings.h"
#include "platform/Platform.h"

void TDesk::ApplyWallpaper(const std::string& FileName, int Style)
{
  PrepareWallpaper(FileName, Style)();
}

std::function<void()> TDesk::PrepareWallpaper(const std::string& FileName, int Style)
{
  if (!PlatformInstalled() || !Platform().Wallpaper)
    return [] { throw EPlatformError("no wallpaper service"); };
  Platform().Wallpaper->SetAlsoLockScreen(Settings && Settings->SetLockScreen());
  return Platform().Wallpaper->PrepareWallpaper(FileName, Style);
}
