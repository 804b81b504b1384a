#include "platform/linux/Class_HyprpaperRoute.h"

#include "platform/Platform.h"
#include "platform/linux/OutputCrops.h"

#include <QLocalSocket>
#include <cstdlib>
#include <sys/stat.h>

namespace {
constexpr int AnswerTimeoutMs = 2000;

bool IsSocket(const std::string& Path)
{
  struct stat St {};
  return ::stat(Path.c_str(), &St) == 0 && S_ISSOCK(St.st_mode);
}

std::string Env(const char* Name)
{
  const char* V = std::getenv(Name);
  return V ? V : "";
}

void CheckPath(const std::string& Text)
{
  if (Text.find_first_of("\r\n") != std::string::npos)
    throw EPlatformError("hyprpaper cannot take a name with a line break");
}

std::string Send(const std::string& Socket, const std::string& Command)
{
  QLocalSocket S;
  S.connectToServer(QString::fromStdString(Socket));
  if (!S.waitForConnected(AnswerTimeoutMs))
    throw EPlatformError("hyprpaper did not answer");
  S.write(Command.data(), qint64(Command.size()));
  if (!S.waitForBytesWritten(AnswerTimeoutMs) || !S.waitForReadyRead(AnswerTimeoutMs))
    throw EPlatformError("hyprpaper did not answer in time");
  return S.read(4096).trimmed().toStdString();
}
} // namespace

THyprpaperRoute::THyprpaperRoute(std::string Socket) : FSocket(std::move(Socket)) {}

std::string HyprpaperSocket()
{
  const std::string Signature = Env("HYPRLAND_INSTANCE_SIGNATURE");
  if (Signature.empty() || Signature.find('/') != std::string::npos)
    return {};
  const std::string Name = "/hypr/" + Signature + "/.hyprpaper.sock";
  const std::string RuntimeDir = Env("XDG_RUNTIME_DIR");
  for (const std::string& Path :
       {RuntimeDir.empty() ? std::string() : RuntimeDir + Name, std::string("/tmp") + Name})
    if (!Path.empty() && IsSocket(Path))
      return Path;
  return {};
}

std::vector<std::string> HyprpaperCommands(const TWallpaperRequest& R)
{
  if (R.Path.empty())
    return {"unload all"};
  std::vector<std::string> Commands;
  const std::vector<TOutputPicture> Parts = PicturesPerOutput(R); // no name: every monitor
  for (const TOutputPicture& P : Parts) {
    CheckPath(P.Output);
    CheckPath(P.Path);
    Commands.push_back("preload " + P.Path);
  }
  for (const TOutputPicture& P : Parts)
    Commands.push_back("wallpaper " + P.Output + "," + P.Path);
  // The pictures of the previous change stay loaded until told otherwise.
  Commands.emplace_back("unload unused");
  return Commands;
}

void THyprpaperRoute::Apply(const TWallpaperRequest& Request)
{
  for (const std::string& Command : HyprpaperCommands(Request)) {
    const std::string Answer = Send(FSocket, Command);
    if (Answer != "ok" && Command.rfind("unload", 0) != 0)
      throw EPlatformError("hyprpaper refused \"" + Command.substr(0, Command.find(' ')) +
                           "\": " + Answer);
  }
}
