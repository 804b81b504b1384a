#include "platform/linux/Class_LxqtRoute.h"

#include "platform/Platform.h"
#include "platform/linux/TimedCall.h"

#include <QProcess>

QStringList LxqtArguments(const TWallpaperRequest& R)
{
  if (R.Path.empty())
    return {QStringLiteral("--wallpaper-mode=color")};
  const char* Mode = R.Style == 0 ? "center" : R.Style == 1 ? "tile" : "stretch";
  // "--set-wallpaper=FILE" in one argument: a file name starting with "-" stays a file name.
  return {QStringLiteral("--set-wallpaper=") + QString::fromStdString(R.Path),
          QStringLiteral("--wallpaper-mode=") + QLatin1String(Mode)};
}

void TLxqtRoute::Apply(const TWallpaperRequest& Request)
{
  QProcess P;
  P.setProgram(QStringLiteral("pcmanfm-qt"));
  P.setArguments(LxqtArguments(Request));
  P.setProcessChannelMode(QProcess::ForwardedChannels);
  P.start();
  if (!P.waitForStarted(CallTimeoutMs("pcmanfm-qt")))
    throw EPlatformError("pcmanfm-qt could not be started");
  if (!P.waitForFinished(CallTimeoutMs("pcmanfm-qt"))) {
    P.kill();
    P.waitForFinished(1000);
    throw EServiceTimeout("pcmanfm-qt did not finish in time");
  }
  if (P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0)
    throw EPlatformError("pcmanfm-qt refused the wallpaper");
}
