#include "platform/InstanceAccess.h"

#include <cstdlib>

std::string InstanceUserTag()
{
  const char* Name = std::getenv("USERNAME");
  return Name ? Name : "";
}

std::string InstanceFolder(const std::string& TempFolder)
{
  return TempFolder;
}

std::string InstanceServerName(const std::string&, const std::string& BaseName)
{
  return BaseName; // a pipe name, not a path
}

// The pipe's access list admits only this user.
bool InstancePeerIsThisUser(intptr_t)
{
  return true;
}

bool InstanceSocketIsThisUsers(const std::string&)
{
  return true;
}
