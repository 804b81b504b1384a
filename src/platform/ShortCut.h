#pragma once
// A stored hot key, in the encoding the settings file keeps.

#include <cstdint>

// Hot key: virtual-key code in the low bits, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 0 none.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// The key a stored value stands for on the system: Shift is not part of a global hot key, and a
// key left with neither Ctrl nor Alt takes Alt, so no plain typing key is ever taken from every
// program. The settings' fields show and store this form.
constexpr TShortCut RegisteredShortCut(TShortCut Value)
{
  if (Value == 0)
    return 0;
  TShortCut Key = TShortCut(Value & ~scShift);
  if (!(Key & (scCtrl | scAlt)))
    Key = TShortCut(Key | scAlt);
  return Key;
}
