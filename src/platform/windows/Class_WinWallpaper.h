#pragma once
// The wallpaper through the shell's Active Desktop object when Active Desktop is on, otherwise
// through the user's "Control Panel\Desktop" style values and SystemParametersInfo.

#include "platform/Platform.h"

class TWinWallpaper : public IWallpaperSetter {
public:
  void ApplyWallpaper(const std::string& FileName, int Style) override;
};
