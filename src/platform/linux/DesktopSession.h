#pragma once
// Which windowing session and which desktop the program runs in, decided once from the Qt
// platform and the session's environment; the setter and the hot keys switch on these.

#include <string>

enum class TSessionKind { None, X11, Wayland };

enum class TDesktopKind {
  Other,    // none known: the X11 root window, or nothing on Wayland
  Gnome,    // org.gnome.desktop.background readers: GNOME, Ubuntu, Unity, Budgie, Pantheon
  Cinnamon, // org.cinnamon.desktop.background
  Mate,     // org.mate.background
  Kde,      // Plasma's scripting call
  Xfce,     // xfconf
  Lxqt,     // pcmanfm-qt
  Wlroots   // a layer-shell compositor (sway, Hyprland, river, labwc, Wayfire): swaybg or hyprpaper
};

// XDG_CURRENT_DESKTOP's names in order, then DESKTOP_SESSION, then KDE_FULL_SESSION, then
// LayerShellCompositor: a compositor that names none of these but announces itself (SWAYSOCK,
// HYPRLAND_INSTANCE_SIGNATURE) or offers zwlr_layer_shell_v1 takes a background client.
TDesktopKind DesktopKindOf(const std::string& CurrentDesktop, const std::string& DesktopSession,
                           bool KdeFullSession, bool LayerShellCompositor = false);
TDesktopKind CurrentDesktopKind();

// "xcb" or "wayland" from Qt; under another Qt platform (offscreen tests, minimal) the session's
// variables decide.
TSessionKind SessionKindOf(const std::string& QtPlatform, bool HaveWaylandDisplay,
                           bool HaveDisplay);
TSessionKind CurrentSessionKind();
