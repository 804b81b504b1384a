/*
 * Chooses how to put a picture on the lock screen and, for KDE, carries it out. LockScreenRouteFor
 * first looks for a GSettings key table for the desktop, then tests for KDE with its config tool,
 * and otherwise gives null. The KDE route builds an argument list from the request's Uri and runs
 * the tool to its end.
 */
#include "platform/linux/Class_LockScreenRoute.h"

#include "platform/Platform.h"
#include "platform/linux/TimedCall.h"

#include <QStandardPaths>

// The picture keys where a schema has them; options too, so the lock screen fits the picture as
// the desktop does. Cinnamon's and MATE's lockers show the desktop's own background in the
// versions that lack such keys.
const TGSettingsKeys GnomeLockScreenKeys{"org.gnome.desktop.screensaver",
                                         {"picture-uri", nullptr},
                                         nullptr,
                                         "picture-options",
                                         nullptr,
                                         nullptr,
                                         nullptr};
const TGSettingsKeys CinnamonLockScreenKeys{"org.cinnamon.desktop.screensaver",
                                            {"picture-uri", nullptr},
                                            nullptr,
                                            "picture-options",
                                            nullptr,
                                            nullptr,
                                            nullptr};
const TGSettingsKeys MateLockScreenKeys{"org.mate.screensaver",
                                        {"picture-uri", nullptr},
                                        "picture-filename",
                                        "picture-options",
                                        nullptr,
                                        nullptr,
                                        nullptr};

namespace {
// The pointer refers to one of the constant tables above, so the caller does not free it. Kde has
// no table and gets null, which lets the caller go on to its KDE test.
const TGSettingsKeys* LockScreenKeysOf(TDesktopKind Desktop)
{
  switch (Desktop) {
  case TDesktopKind::Gnome:
    return &GnomeLockScreenKeys;
  case TDesktopKind::Cinnamon:
    return &CinnamonLockScreenKeys;
  case TDesktopKind::Mate:
    return &MateLockScreenKeys;
  default:
    return nullptr;
  }
}
} // namespace

std::unique_ptr<IWallpaperRoute> LockScreenRouteFor(TDesktopKind Desktop)
{
  // A desktop with a table is decided here: if its schema lacks the picture key the answer is
  // null, and the KDE test below is not reached.
  if (const TGSettingsKeys* Keys = LockScreenKeysOf(Desktop))
    return GSettingsHasPictureKey(*Keys) ? std::make_unique<TGSettingsRoute>(*Keys) : nullptr;
  if (Desktop == TDesktopKind::Kde && !KWriteConfigProgram().isEmpty())
    return std::make_unique<TKdeLockScreenRoute>();
  return nullptr;
}

QString KWriteConfigProgram()
{
  // The order matters: kwriteconfig6 wins where both are installed.
  for (const char* Name : {"kwriteconfig6", "kwriteconfig5"})
    if (QString Path = QStandardPaths::findExecutable(QLatin1String(Name)); !Path.isEmpty())
      return Path;
  return {};
}

QStringList KdeLockScreenArguments(const std::string& Uri)
{
  // Each --group goes one level deeper, so their order is part of the address: Image is written
  // under [Greeter][Wallpaper][org.kde.image][General]. Uri is a list entry of its own, so spaces
  // in it need no quoting.
  return {
      QStringLiteral("--file"),   QStringLiteral("kscreenlockerrc"), QStringLiteral("--group"),
      QStringLiteral("Greeter"),  QStringLiteral("--group"),         QStringLiteral("Wallpaper"),
      QStringLiteral("--group"),  QStringLiteral("org.kde.image"),   QStringLiteral("--group"),
      QStringLiteral("General"),  QStringLiteral("--key"),           QStringLiteral("Image"),
      QString::fromStdString(Uri)};
}

void TKdeLockScreenRoute::Apply(const TWallpaperRequest& Request)
{
  if (Request.Uri.empty())
    return; // clearing the desktop leaves the lock screen's picture as it is
  // Looked up afresh on each call, since the tool may have gone after the route was chosen.
  const QString Program = KWriteConfigProgram();
  if (Program.isEmpty())
    throw EPlatformError("kwriteconfig is not installed");
  RunToolToEnd(Program, KdeLockScreenArguments(Request.Uri), "kwriteconfig");
}
