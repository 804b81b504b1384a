#pragma once
// Hyprland with its own background program running: hyprpaper's socket, one command per
// connection as hyprctl speaks it (preload, wallpaper, unload), each to be answered "ok".
// hyprpaper 0.8 and later speak a binary protocol on the same socket instead: a harmless command
// is asked first, and a socket that does not answer it with text is left for swaybg; a swaybg
// left from such a change is ended once hyprpaper takes one again.

#include "platform/linux/WallpaperRequest.h"

#include <string>
#include <vector>

class THyprpaperRoute : public IWallpaperRoute {
public:
  explicit THyprpaperRoute(std::string Socket);
  void Apply(const TWallpaperRequest& Request) override;

private:
  std::string FSocket;
};

// The socket of a running hyprpaper for this Hyprland instance, or empty: under
// $XDG_RUNTIME_DIR/hypr/<signature>/ since Hyprland 0.40, under /tmp/hypr/<signature>/ before.
std::string HyprpaperSocket();

// The commands for a request; raises EPlatformError for a path the line protocol cannot carry.
std::vector<std::string> HyprpaperCommands(const TWallpaperRequest& Request);
