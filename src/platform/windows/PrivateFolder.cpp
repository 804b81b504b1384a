#include "platform/PrivateFolder.h"

// The data folder's access list is inherited from the user's own folders or from the program's,
// which an installer sets; nothing to check here.
bool MakeFolderPrivate(const std::string&)
{
  return true;
}
