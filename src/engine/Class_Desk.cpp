#include "engine/Class_Desk.h"

#include "platform/Platform.h"

void TDesk::ApplyWallpaper(const std::string& FileName, int Style)
{
  if (!PlatformInstalled() || !Platform().Wallpaper)
    throw EPlatformError("no wallpaper service");
  Platform().Wallpaper->ApplyWallpaper(FileName, Style);
}
