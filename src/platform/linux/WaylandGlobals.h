#pragma once
// What the session's Wayland compositor offers, asked once over a short-lived connection of its
// own (Qt's connection is not ours to use, and the program may run on XWayland).

#include <string>

// True when the compositor of WAYLAND_DISPLAY announces the global Interface. False when there is
// no compositor, it does not answer within a second, or the
// session's socket was handed to this process (WAYLAND_SOCKET) and belongs to Qt.
bool CompositorOffers(const std::string& Interface);
