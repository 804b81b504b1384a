#pragma once
// Desktops skip a setting whose value did not change and cache pictures by path, while the
// composed picture always has the same name. The desktop is handed one of two copies beside it
// instead ("bg.bmp" -> "bg-1.bmp" / "bg-2.bmp"), always the one not handed over last.

#include <string>

// The copy's path; raises EPlatformError when the picture cannot be read or copied.
std::string FreshWallpaperCopy(const std::string& FileName);
