#pragma once
// KDE Plasma 5 and 6: a script run by the shell's scripting interface over D-Bus.

#include "platform/linux/WallpaperRequest.h"

class TKdeRoute : public IWallpaperRoute {
public:
  void Apply(const TWallpaperRequest& Request) override;
};

#include <string>
#include <vector>

// A screen's own part of the picture, for the desktop on the screen whose top-left corner is at
// X, Y (Plasma's screen geometry).
struct TScreenPicture {
  int X = 0;
  int Y = 0;
  std::string Uri;
};

// The script that gives every desktop the request's picture, or the part of its own screen.
std::string PlasmaScriptOf(const TWallpaperRequest& Request,
                           const std::vector<TScreenPicture>& Parts = {});
// Each screen's part, cut beside the picture; none with one screen.
std::vector<TScreenPicture> PlasmaScreenPictures(const TWallpaperRequest& Request);
// Text as a double-quoted JavaScript string literal (UTF-8 in, UTF-8 out).
std::string JsStringLiteral(const std::string& Text);
