#pragma once
// The lock screen's own picture, set beside the wallpaper with the same file: the screensaver
// schema of the GNOME family (where it has a picture key), and Plasma's kscreenlockerrc, written
// with KDE's own kwriteconfig so that the file keeps its format.

#include "platform/linux/Class_GSettingsRoute.h"
#include "platform/linux/DesktopSession.h"
#include "platform/linux/WallpaperRequest.h"

#include <QStringList>
#include <memory>

extern const TGSettingsKeys GnomeLockScreenKeys;
extern const TGSettingsKeys CinnamonLockScreenKeys;
extern const TGSettingsKeys MateLockScreenKeys;

class TKdeLockScreenRoute : public IWallpaperRoute {
public:
  void Apply(const TWallpaperRequest& Request) override;
};

// The route for the desktop's lock screen; null where it has no picture of its own to set.
std::unique_ptr<IWallpaperRoute> LockScreenRouteFor(TDesktopKind Desktop);
// kwriteconfig6 or kwriteconfig5 from PATH; empty when neither is there.
QString KWriteConfigProgram();
// kwriteconfig's arguments that put Uri as the lock screen's image.
QStringList KdeLockScreenArguments(const std::string& Uri);
