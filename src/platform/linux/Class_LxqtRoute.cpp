/*
 * Turns a wallpaper request into one pcmanfm-qt command line and runs it; an empty path selects
 * the plain colour mode.
 */
#include "platform/linux/Class_LxqtRoute.h"

#include "platform/Platform.h"
#include "platform/linux/TimedCall.h"

#include <QStringList>

QStringList LxqtArguments(const TWallpaperRequest& R)
{
  if (R.Path.empty())
    return {QStringLiteral("--wallpaper-mode=color")};
  // Style 0 gives center, 1 tile; other numbers fall back to stretch.
  const char* Mode = R.Style == 0 ? "center" : R.Style == 1 ? "tile" : "stretch";
  // "--set-wallpaper=FILE" in one argument: a file name starting with "-" stays a file name.
  return {QStringLiteral("--set-wallpaper=") + QString::fromStdString(R.Path),
          QStringLiteral("--wallpaper-mode=") + QLatin1String(Mode)};
}

void TLxqtRoute::Apply(const TWallpaperRequest& Request)
{
  RunToolToEnd(QStringLiteral("pcmanfm-qt"), LxqtArguments(Request), "pcmanfm-qt");
}
