/*
 * Keeps the process's one set of services in a function-local static, null until InstallPlatform
 * fills it.
 */
#include "platform/Platform.h"

#include <cassert>

namespace {
std::unique_ptr<TPlatform>& Installed()
{
  static std::unique_ptr<TPlatform> P;
  return P;
}
} // namespace

void InstallPlatform(std::unique_ptr<TPlatform> P)
{
  // Destroys the previous set, so references obtained earlier from Platform() dangle.
  Installed() = std::move(P);
}

TPlatform& Platform()
{
  assert(Installed());
  return *Installed();
}

bool PlatformInstalled()
{
  return Installed() != nullptr;
}
