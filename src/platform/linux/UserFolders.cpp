/*
 * Finds the user's configuration folder: an absolute XDG_CONFIG_HOME wins, else .config under the
 * home folder, which comes from HOME or the password database. The result is empty when no home is
 * known.
 */
#include "platform/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {
std::string Env(const char* Name)
{
  const char* V = std::getenv(Name);
  return V ? V : "";
}

std::string HomeFolder()
{
  std::string Home = Env("HOME");
  if (Home.empty())
    if (const passwd* Entry = ::getpwuid(::getuid()); Entry && Entry->pw_dir)
      Home = Entry->pw_dir;
  return Home;
}

std::string WithoutTrailingSlashes(std::string Path)
{
  // The size test keeps the root folder "/" whole, while "/home/u//" becomes "/home/u".
  while (Path.size() > 1 && Path.back() == '/')
    Path.pop_back();
  return Path;
}
} // namespace

std::string UserConfigFolder()
{
  // A relative value is invalid and ignored, as the XDG base directory rules have it.
  const std::string Config = Env("XDG_CONFIG_HOME");
  if (!Config.empty() && Config.front() == '/')
    return WithoutTrailingSlashes(Config);
  const std::string Home = HomeFolder();
  return Home.empty() ? std::string() : WithoutTrailingSlashes(Home) + "/.config";
}
