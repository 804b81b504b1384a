#pragma once
// The display modes the Screen Resolution submenu offers: at least 640 pixels wide, at least 16
// bits per pixel, the current screen's aspect ratio (within 0.001), each width/height/depth once
// (modes that differ only in refresh rate), largest first.

#include "platform/Platform.h"

#include <vector>

std::vector<TDisplayMode> ScreenMenuModes(const std::vector<TDisplayMode>& All,
                                          const TDisplayMode& Current);
// The same for the installed platform's modes; empty without a display-mode service.
std::vector<TDisplayMode> ScreenMenuModes();
