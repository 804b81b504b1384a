#include "platform/InstanceAccess.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

std::string InstanceUserTag()
{
  return std::to_string(getuid());
}

std::string InstanceFolder(const std::string& RuntimeFolder, const std::string& TempFolder)
{
  struct stat St {};
  if (!RuntimeFolder.empty() && ::stat(RuntimeFolder.c_str(), &St) == 0 && St.st_uid == getuid() &&
      (St.st_mode & 077) == 0)
    return RuntimeFolder;
  return TempFolder;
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
