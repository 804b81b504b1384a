/*
 * Works out which desktop and which display system the program runs under, from environment
 * variables, Qt's platform name and, as a last resort, a question to the Wayland compositor. Each
 * answer comes in two layers: a function that decides from its arguments alone, and a Current...
 * wrapper that reads the live environment and passes it in. Nothing is cached, so each call reads
 * the environment afresh.
 */
#include "platform/linux/DesktopSession.h"

#include "platform/linux/WaylandGlobals.h"

#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <string_view>

namespace {
struct TDesktopName {
  std::string_view Name; // lower case
  TDesktopKind Kind;
};

// Budgie and the other GNOME-based desktops list themselves before "GNOME"; the first known
// name wins.
constexpr std::array DesktopNames{
    TDesktopName{"budgie", TDesktopKind::Gnome},
    TDesktopName{"budgie-desktop", TDesktopKind::Gnome},
    TDesktopName{"gnome", TDesktopKind::Gnome},
    TDesktopName{"gnome-classic", TDesktopKind::Gnome},
    TDesktopName{"gnome-flashback", TDesktopKind::Gnome},
    TDesktopName{"ubuntu", TDesktopKind::Gnome},
    TDesktopName{"unity", TDesktopKind::Gnome},
    TDesktopName{"pantheon", TDesktopKind::Gnome},
    TDesktopName{"x-cinnamon", TDesktopKind::Cinnamon},
    TDesktopName{"cinnamon", TDesktopKind::Cinnamon},
    TDesktopName{"mate", TDesktopKind::Mate},
    TDesktopName{"kde", TDesktopKind::Kde},
    TDesktopName{"plasma", TDesktopKind::Kde},
    TDesktopName{"plasmawayland", TDesktopKind::Kde},
    TDesktopName{"xfce", TDesktopKind::Xfce},
    TDesktopName{"xubuntu", TDesktopKind::Xfce},
    TDesktopName{"lxqt", TDesktopKind::Lxqt},
    TDesktopName{"sway", TDesktopKind::Wlroots},
    TDesktopName{"hyprland", TDesktopKind::Wlroots},
    TDesktopName{"river", TDesktopKind::Wlroots},
    TDesktopName{"labwc", TDesktopKind::Wlroots},
    TDesktopName{"wayfire", TDesktopKind::Wlroots},
};

// Changes ASCII letters only, whatever the locale; other bytes pass through untouched.
std::string Lower(std::string_view S)
{
  std::string R(S);
  for (char& C : R)
    if (C >= 'A' && C <= 'Z')
      C = char(C - 'A' + 'a');
  return R;
}

// Kind is written only on a match, so a caller can try several names in turn with one variable.
bool KindOfName(std::string_view Name, TDesktopKind& Kind)
{
  const std::string L = Lower(Name);
  for (const TDesktopName& D : DesktopNames)
    if (D.Name == L) {
      Kind = D.Kind;
      return true;
    }
  return false;
}

// An unset variable and an empty one both give "", so callers test only for emptiness.
std::string Env(const char* Name)
{
  const char* V = std::getenv(Name);
  return V ? V : "";
}
} // namespace

TDesktopKind DesktopKindOf(const std::string& CurrentDesktop, const std::string& DesktopSession,
                           bool KdeFullSession, bool LayerShellCompositor)
{
  TDesktopKind Kind = TDesktopKind::Other;
  std::string_view Rest = CurrentDesktop;
  // "X-Foo:GNOME" tries "X-Foo", which is unknown, then "GNOME", giving Gnome. Without a colon,
  // substr takes the whole rest and the loop ends after it. An empty part matches no name and is
  // skipped.
  while (!Rest.empty()) {
    const size_t Colon = Rest.find(':');
    if (KindOfName(Rest.substr(0, Colon), Kind))
      return Kind;
    Rest = Colon == std::string_view::npos ? std::string_view() : Rest.substr(Colon + 1);
  }
  // Compared whole, not split at colons.
  if (KindOfName(DesktopSession, Kind))
    return Kind;
  if (KdeFullSession)
    return TDesktopKind::Kde;
  return LayerShellCompositor ? TDesktopKind::Wlroots : TDesktopKind::Other;
}

TDesktopKind CurrentDesktopKind()
{
  // The layer-shell argument is left at its default here, so Other means that no variable named a
  // desktop.
  const TDesktopKind Named = DesktopKindOf(Env("XDG_CURRENT_DESKTOP"), Env("DESKTOP_SESSION"),
                                           !Env("KDE_FULL_SESSION").empty());
  if (Named != TDesktopKind::Other || Env("WAYLAND_DISPLAY").empty())
    return Named;
  // Asking the compositor costs a connection, so only when the names said nothing.
  const bool Announced = !Env("SWAYSOCK").empty() || !Env("HYPRLAND_INSTANCE_SIGNATURE").empty();
  // Either variable being set skips the compositor query.
  return Announced || CompositorOffers("zwlr_layer_shell_v1") ? TDesktopKind::Wlroots
                                                              : TDesktopKind::Other;
}

TSessionKind SessionKindOf(const std::string& QtPlatform, bool HaveWaylandDisplay, bool HaveDisplay)
{
  // Tested first, so an X11 Qt platform counts as X11 even when WAYLAND_DISPLAY is set, as under
  // XWayland.
  if (QtPlatform == "xcb")
    return TSessionKind::X11;
  // A prefix test, so "wayland-egl" matches too.
  if (QtPlatform.rfind("wayland", 0) == 0 || HaveWaylandDisplay)
    return TSessionKind::Wayland;
  return HaveDisplay ? TSessionKind::X11 : TSessionKind::None;
}

TSessionKind CurrentSessionKind()
{
  // Before the application object exists the name is empty and the display variables alone decide.
  const std::string Qpa = qGuiApp ? QGuiApplication::platformName().toStdString() : std::string();
  return SessionKindOf(Qpa, !Env("WAYLAND_DISPLAY").empty(), !Env("DISPLAY").empty());
}
