#include "platform/linux/Class_PosixAccount.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

std::string TPosixAccount::AccountName()
{
  const long Hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> Buffer(Hint > 0 ? size_t(Hint) : 1024);
  passwd Entry{};
  passwd* Found = nullptr;
  // A directory service may need a larger buffer than the hint says.
  while (getpwuid_r(geteuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == ERANGE &&
         Buffer.size() < (1u << 20))
    Buffer.resize(Buffer.size() * 2);
  return Found && Found->pw_name ? std::string(Found->pw_name) : std::string();
}
