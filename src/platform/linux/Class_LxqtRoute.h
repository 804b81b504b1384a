#pragma once
// LXQt: its desktop program's command line, started directly (no shell).

#include "platform/linux/WallpaperRequest.h"

#include <QStringList>

class TLxqtRoute : public IWallpaperRoute {
public:
  void Apply(const TWallpaperRequest& Request) override;
};

// pcmanfm-qt's arguments for the request.
QStringList LxqtArguments(const TWallpaperRequest& Request);
