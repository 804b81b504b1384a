/*
 * Returns LOCALAPPDATA without trailing separators, or an empty string when the variable is not
 * set.
 */
#include "platform/UserFolders.h"

#include <cstdlib>

std::string UserConfigFolder()
{
  const char* Local = std::getenv("LOCALAPPDATA");
  std::string Folder = Local ? Local : "";
  while (!Folder.empty() && (Folder.back() == '\\' || Folder.back() == '/'))
    Folder.pop_back();
  return Folder;
}
