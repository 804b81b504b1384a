#include "platform/InstanceAccess.h"

#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

std::string InstanceUserTag()
{
  return std::to_string(getuid());
}

namespace {
std::string Env(const char* Name)
{
  const char* Value = std::getenv(Name);
  return Value ? Value : "";
}

// A folder itself (not a link to one), of this user, closed to others.
bool OwnFolder(const std::string& Path)
{
  struct stat St {};
  return ::lstat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode) && St.st_uid == getuid() &&
         (St.st_mode & 077) == 0;
}

// The local socket's name goes through a QString, which keeps only UTF-8 file names intact.
bool KeptByQt(const std::string& Path)
{
  const QByteArray Bytes = QByteArray::fromStdString(Path);
  return QString::fromUtf8(Bytes).toUtf8() == Bytes;
}

// <cache>/Wendelo made if missing, and closed to others if it is the user's own folder.
std::string PrivateFolder()
{
  std::string Cache = Env("XDG_CACHE_HOME");
  if (Cache.empty() || Cache.front() != '/') {
    const std::string Home = Env("HOME");
    if (Home.empty() || Home.front() != '/')
      return {};
    Cache = Home + "/.cache";
  }
  ::mkdir(Cache.c_str(), 0700);
  const std::string Folder = Cache + "/Wendelo";
  ::mkdir(Folder.c_str(), 0700);
  struct stat St {};
  if (::lstat(Folder.c_str(), &St) == 0 && S_ISDIR(St.st_mode) && St.st_uid == getuid())
    ::chmod(Folder.c_str(), 0700);
  return OwnFolder(Folder) ? Folder : std::string();
}
} // namespace

std::string InstanceFolder(const std::string&)
{
  const std::string Runtime = Env("XDG_RUNTIME_DIR");
  if (!Runtime.empty() && Runtime.front() == '/' && KeptByQt(Runtime) && OwnFolder(Runtime))
    return Runtime;
  const std::string Cache = PrivateFolder();
  return KeptByQt(Cache) ? Cache : std::string();
}

std::string InstanceServerName(const std::string& Folder, const std::string& BaseName)
{
  return Folder + "/" + BaseName;
}

bool InstancePeerIsThisUser(intptr_t Descriptor)
{
  struct ucred Cred {};
  socklen_t Len = sizeof Cred;
  return ::getsockopt(int(Descriptor), SOL_SOCKET, SO_PEERCRED, &Cred, &Len) == 0 &&
         Cred.uid == getuid();
}

bool InstanceSocketIsThisUsers(const std::string& Name)
{
  struct stat St {};
  return ::lstat(Name.c_str(), &St) == 0 && S_ISSOCK(St.st_mode) && St.st_uid == getuid();
}
