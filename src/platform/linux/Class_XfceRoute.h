#pragma once
// XFCE: the desktop's xfconf properties over D-Bus, for every monitor and workspace entry. A
// change also turns off xfdesktop's backdrop cycling on each entry it writes.

#include "platform/linux/WallpaperRequest.h"

#include <string>
#include <vector>

class TXfceRoute : public IWallpaperRoute {
public:
  void Apply(const TWallpaperRequest& Request) override;
};

// The "/backdrop/screen0/monitorM/workspaceN" entries among the channel's property names, each
// once, in the order found.
std::vector<std::string> BackdropEntries(const std::vector<std::string>& PropertyNames);
