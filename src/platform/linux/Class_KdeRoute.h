#pragma once
// KDE Plasma 5 and 6: a script run by the shell's scripting interface over D-Bus.

#include "platform/linux/WallpaperRequest.h"

class TKdeRoute : public IWallpaperRoute {
public:
  void Apply(const TWallpaperRequest& Request) override;
};

// The script that gives every desktop with the picture plug-in the request's picture.
std::string PlasmaScriptOf(const TWallpaperRequest& Request);
// Text as a double-quoted JavaScript string literal (UTF-8 in, UTF-8 out).
std::string JsStringLiteral(const std::string& Text);
