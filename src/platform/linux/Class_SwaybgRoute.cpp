#include "platform/linux/Class_SwaybgRoute.h"

#include "platform/Platform.h"
#include "platform/ServiceDeadline.h"
#include "platform/linux/BackgroundClients.h"
#include "platform/linux/OutputCrops.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
const std::string Program = "swaybg";
// How long a new swaybg may take to read and draw its picture before the old one is ended anyway.
constexpr int DrawTimeoutMs = 3000;

void AddOutput(QStringList& Args, const QString& Output, const std::string& Path)
{
  Args << QStringLiteral("-o") << Output << QStringLiteral("-i") << QString::fromStdString(Path)
       << QStringLiteral("-m") << QStringLiteral("fill");
}

pid_t StartSwaybg(const QString& Executable, const QStringList& Args)
{
  QProcess P;
  P.setProgram(Executable);
  P.setArguments(Args);
  P.setStandardInputFile(QProcess::nullDevice());
  P.setStandardOutputFile(QProcess::nullDevice());
  P.setStandardErrorFile(QProcess::nullDevice());
  qint64 Pid = 0;
  if (!P.startDetached(&Pid) || Pid <= 0)
    throw EPlatformError("swaybg could not be started");
  return pid_t(Pid);
}
} // namespace

QStringList SwaybgArguments(const TWallpaperRequest& R)
{
  QStringList Args;
  for (const TOutputPicture& Part : PicturesPerOutput(R))
    AddOutput(Args, Part.Output.empty() ? QStringLiteral("*") : QString::fromStdString(Part.Output),
              Part.Path);
  return Args;
}

void TSwaybgRoute::Apply(const TWallpaperRequest& Request)
{
  const std::string Socket = SessionWaylandSocket();
  if (Socket.empty())
    throw EPlatformError("no Wayland display to show a background on");
  const std::vector<pid_t> Old = BackgroundClients(Program, Socket);
  if (!Request.Path.empty()) {
    const QString Executable = QStandardPaths::findExecutable(QString::fromStdString(Program));
    if (Executable.isEmpty())
      throw EMissingProgram(Program, Program);
    const pid_t New = StartSwaybg(Executable, SwaybgArguments(Request));
    // Within what is left of the change's limit: after a route that tried another way first
    // (hyprpaper) it may be less than the drawing time.
    if (!WaitUntilSettled(New, TServiceDeadline::CallLimitMs(DrawTimeoutMs)))
      throw EPlatformError("swaybg ended without showing the picture");
  }
  for (pid_t Pid : Old)
    EndBackgroundClient(Pid, Program, Socket);
}
