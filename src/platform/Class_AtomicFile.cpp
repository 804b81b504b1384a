/*
 * Removes a path only when it is itself a symbolic link, dangling or not; file-system errors go
 * unreported.
 */
#include "platform/Class_AtomicFile.h"

#include <filesystem>

void RemoveLinkAt(const std::string& FileName)
{
  std::error_code Ec;
  const std::filesystem::path Path(FileName);
  if (std::filesystem::is_symlink(Path, Ec))
    std::filesystem::remove(Path, Ec);
}
