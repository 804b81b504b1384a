#include "platform/linux/Class_HyprpaperRoute.h"

#include "platform/InstanceAccess.h"
#include "platform/NoticeLog.h"
#include "platform/Platform.h"
#include "platform/linux/BackgroundClients.h"
#include "platform/linux/Class_SwaybgRoute.h"
#include "platform/linux/OutputCrops.h"
#include "platform/linux/TimedCall.h"

#include <QLocalSocket>
#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int AnswerTimeoutMs = 2000;
// hyprpaper's text answers are a word or a few lines of names: more is not that protocol.
constexpr qint64 AnswerLimit = 64 * 1024;
// Read-only, and answered by every text version: the loaded pictures, or "no wallpapers loaded".
const std::string ProbeCommand = "listloaded";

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

// The listener on hyprpaper's socket runs as another user: never a reason to try another way.
class EForeignSocket : public EPlatformError {
public:
  using EPlatformError::EPlatformError;
};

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

// One command on a connection of its own, as hyprctl sends it; the answer is the first thing the
// peer sends (the text versions write it at once and close). Raises EServiceTimeout when no
// answer comes in time, EPlatformError when there is no peer or it closes without a word.
QByteArray Send(const std::string& Socket, const std::string& Command)
{
  QLocalSocket S;
  S.connectToServer(QString::fromStdString(Socket));
  if (!S.waitForConnected(CallTimeoutMs("hyprpaper", AnswerTimeoutMs)))
    throw EPlatformError("hyprpaper did not answer");
  if (!InstancePeerIsThisUser(intptr_t(S.socketDescriptor())))
    throw EForeignSocket("hyprpaper's socket is another user's");
  S.write(Command.data(), qint64(Command.size()));
  if (S.waitForBytesWritten(CallTimeoutMs("hyprpaper", AnswerTimeoutMs)) &&
      S.waitForReadyRead(CallTimeoutMs("hyprpaper", AnswerTimeoutMs)))
    return S.read(AnswerLimit);
  if (S.state() == QLocalSocket::ConnectedState)
    throw EServiceTimeout("hyprpaper did not answer in time");
  throw EPlatformError("hyprpaper closed the connection without an answer");
}

// Printable UTF-8 lines, as every answer of the text protocol is. The binary protocol's messages
// carry lengths and type bytes, which never pass.
bool IsTextAnswer(const QByteArray& Answer)
{
  if (Answer.isEmpty())
    return false;
  QStringDecoder Utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString Text = Utf8(Answer);
  if (Utf8.hasError())
    return false;
  const QList<uint> Chars = Text.toUcs4();
  return std::all_of(Chars.begin(), Chars.end(),
                     [](uint C) { return C == '\n' || QChar::isPrint(char32_t(C)); });
}

// True when the socket answers the text commands this route sends; else Why says what came.
bool SpeaksText(const std::string& Socket, std::string& Why)
{
  QByteArray Answer;
  try {
    Answer = Send(Socket, ProbeCommand);
  } catch (const EForeignSocket&) {
    throw;
  } catch (const EPlatformError& E) {
    Why = E.what();
    return false;
  }
  if (IsTextAnswer(Answer))
    return true;
  Why = "hyprpaper answered \"" + ProbeCommand + "\" with something other than text";
  return false;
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
  std::string Why;
  if (!SpeaksText(FSocket, Why)) {
    // A probe cut short by the change's own limit tells nothing: nothing is left for swaybg.
    CallTimeoutMs("hyprpaper");
    qCDebug(lcNotice,
            "hyprpaper's socket does not speak the text commands (%s; hyprpaper 0.8 "
            "and later speak another protocol): swaybg takes the change",
            Why.c_str());
    TSwaybgRoute().Apply(Request);
    return;
  }
  // Only an "ok" to every command counts: anything else means the picture may not be shown.
  for (const std::string& Command : HyprpaperCommands(Request)) {
    const QByteArray Answer = Send(FSocket, Command).trimmed();
    if (Answer != "ok")
      throw EPlatformError("hyprpaper refused \"" + Command.substr(0, Command.find(' ')) +
                           "\": " + Answer.left(200).toStdString());
  }
  // A swaybg started when hyprpaper could not take a change would cover hyprpaper's picture.
  const std::string Wayland = SessionWaylandSocket();
  for (pid_t Pid : BackgroundClients("swaybg", Wayland))
    EndBackgroundClient(Pid, "swaybg", Wayland);
}
