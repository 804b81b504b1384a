#include "platform/linux/WaylandGlobals.h"

#include "platform/linux/TimedCall.h"

#include <cstdlib>
#include <memory>
#include <wayland-client.h>

namespace {
struct TSearch {
  std::string Interface;
  bool Found = false;
};

void OnGlobal(void* Data, wl_registry* /*Registry*/, uint32_t /*Name*/, const char* Interface,
              uint32_t /*Version*/)
{
  auto* S = static_cast<TSearch*>(Data);
  if (Interface && S->Interface == Interface)
    S->Found = true;
}

void OnGlobalRemove(void* /*Data*/, wl_registry* /*Registry*/, uint32_t /*Name*/) {}

constexpr wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemove};

bool AskCompositor(const std::string& Interface)
{
  std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> Display(wl_display_connect(nullptr),
                                                                        &wl_display_disconnect);
  if (!Display)
    return false;
  TSearch Search{Interface};
  wl_registry* Registry = wl_display_get_registry(Display.get());
  wl_registry_add_listener(Registry, &RegistryListener, &Search);
  const bool Answered = wl_display_roundtrip(Display.get()) >= 0;
  wl_registry_destroy(Registry);
  return Answered && Search.Found;
}
} // namespace

bool CompositorOffers(const std::string& Interface)
{
  // A socket handed over by the compositor can be taken only once, and it is Qt's.
  if (std::getenv("WAYLAND_SOCKET"))
    return false;
  auto Found = std::make_shared<bool>(false);
  try {
    RunTimed([Found, Interface] { *Found = AskCompositor(Interface); }, "the Wayland compositor",
             1000);
  } catch (...) {
    return false; // a compositor that does not answer offers nothing we could use
  }
  return *Found;
}
