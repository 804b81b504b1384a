#pragma once
// A stored hot key, in the encoding the settings file keeps.

#include <cstdint>

// Hot key: virtual-key code in the low bits, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 0 none.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
