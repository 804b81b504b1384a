#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFileHandle OpenRegularFile(const std::string& FileName)
{
  // Without O_NONBLOCK, opening a pipe waits for a writer. The type is then taken from the
  // opened descriptor, so the name cannot be swapped for something else between test and open.
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0)
    return nullptr;
  struct stat Info {};
  const int Flags = ::fcntl(Fd, F_GETFL);
  if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode) || Flags == -1 ||
      ::fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK) == -1) {
    ::close(Fd);
    return nullptr;
  }
  TFileHandle File(::fdopen(Fd, "rb"));
  if (!File)
    ::close(Fd);
  return File;
}
