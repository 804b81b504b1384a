#include "platform/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

bool MakeFolderPrivate(const std::string& Folder)
{
  struct stat St {};
  if (::lstat(Folder.c_str(), &St) != 0)
    return false;
  // A link the user made is followed; one somebody else planted is not.
  if (S_ISLNK(St.st_mode) && (St.st_uid != ::getuid() || ::stat(Folder.c_str(), &St) != 0))
    return false;
  if (!S_ISDIR(St.st_mode) || St.st_uid != ::getuid())
    return false;
  if ((St.st_mode & 022) != 0 && ::chmod(Folder.c_str(), St.st_mode & 07755) != 0)
    return false;
  return true;
}
