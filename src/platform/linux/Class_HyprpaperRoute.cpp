#include "platform/linux/Class_HyprpaperRoute.h"

#include "platform/InstanceAccess.h"
#include "platform/Platform.h"
#include "platform/linux/OutputCrops.h"
#include "platform/linux/TimedCall.h"

#include <QLocalSocket>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int AnswerTimeoutMs = 2000;

// The socket and its folder belong to this user: under /tmp anyone may make the folder first and
// listen there, and would be handed the picture's path and taken for hyprpaper.
bool IsUsersSocket(const std::string& Path)
{
  const std::string Folder = Path.substr(0, Path.rfind('/'));
  struct stat Socket {};
  struct stat Dir {};
  return ::lstat(Path.c_str(), &Socket) == 0 && S_ISSOCK(Socket.st_mode) &&
         Socket.st_uid == ::getuid() && ::lstat(Folder.c_str(), &Dir) == 0 &&
         S_ISDIR(Dir.st_mode) && Dir.st_uid == ::getuid();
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
  if (!S.waitForConnected(CallTimeoutMs("hyprpaper", AnswerTimeoutMs)))
    throw EPlatformError("hyprpaper did not answer");
  if (!InstancePeerIsThisUser(intptr_t(S.socketDescriptor())))
    throw EPlatformError("hyprpaper's socket is another user's");
  S.write(Command.data(), qint64(Command.size()));
  if (!S.waitForBytesWritten(CallTimeoutMs("hyprpaper", AnswerTimeoutMs)) ||
      !S.waitForReadyRead(CallTimeoutMs("hyprpaper", AnswerTimeoutMs)))
    throw EServiceTimeout("hyprpaper did not answer in time");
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
    if (!Path.empty() && IsUsersSocket(Path))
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
