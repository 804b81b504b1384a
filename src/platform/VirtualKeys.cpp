/*
 * Translates keys between virtual-key codes, X keysyms and Qt keys, and stored shortcuts to and
 * from key sequences. A forward look-up builds one row, from the computed runs first and the fixed
 * table after. A reverse look-up sends the codes 1 to 0xFF through that same path and stops at the
 * first match, so a new row serves both directions. The shortcut functions split off the modifier
 * bits and rest on the Qt look-ups.
 */
#include "platform/VirtualKeys.h"

#include <array>

namespace {
// Keypad is part of a key's identity on the Qt side: Qt::Key_Minus stands for both 0x6D and 0xBD,
// and only this flag tells them apart.
struct TKeyRow {
  unsigned Vk;
  unsigned Keysym;
  Qt::Key QtKey;
  bool Keypad;
};

// Keysym values are those of X11/keysymdef.h; this file is built on Windows too.
constexpr std::array FixedRows{
    TKeyRow{0x08, 0xFF08, Qt::Key_Backspace, false},
    TKeyRow{0x09, 0xFF09, Qt::Key_Tab, false},
    TKeyRow{0x0D, 0xFF0D, Qt::Key_Return, false},
    TKeyRow{0x13, 0xFF13, Qt::Key_Pause, false},
    TKeyRow{0x1B, 0xFF1B, Qt::Key_Escape, false},
    TKeyRow{0x20, 0x0020, Qt::Key_Space, false},
    TKeyRow{0x21, 0xFF55, Qt::Key_PageUp, false},
    TKeyRow{0x22, 0xFF56, Qt::Key_PageDown, false},
    TKeyRow{0x23, 0xFF57, Qt::Key_End, false},
    TKeyRow{0x24, 0xFF50, Qt::Key_Home, false},
    TKeyRow{0x25, 0xFF51, Qt::Key_Left, false},
    TKeyRow{0x26, 0xFF52, Qt::Key_Up, false},
    TKeyRow{0x27, 0xFF53, Qt::Key_Right, false},
    TKeyRow{0x28, 0xFF54, Qt::Key_Down, false},
    TKeyRow{0x2C, 0xFF61, Qt::Key_Print, false},
    TKeyRow{0x2D, 0xFF63, Qt::Key_Insert, false},
    TKeyRow{0x2E, 0xFFFF, Qt::Key_Delete, false},
    TKeyRow{0x6A, 0xFFAA, Qt::Key_Asterisk, true},
    TKeyRow{0x6B, 0xFFAB, Qt::Key_Plus, true},
    TKeyRow{0x6D, 0xFFAD, Qt::Key_Minus, true},
    TKeyRow{0x6E, 0xFFAE, Qt::Key_Period, true},
    TKeyRow{0x6F, 0xFFAF, Qt::Key_Slash, true},
    TKeyRow{0xBA, 0x003B, Qt::Key_Semicolon, false},
    TKeyRow{0xBB, 0x003D, Qt::Key_Equal, false},
    TKeyRow{0xBC, 0x002C, Qt::Key_Comma, false},
    TKeyRow{0xBD, 0x002D, Qt::Key_Minus, false},
    TKeyRow{0xBE, 0x002E, Qt::Key_Period, false},
    TKeyRow{0xBF, 0x002F, Qt::Key_Slash, false},
    TKeyRow{0xC0, 0x0060, Qt::Key_QuoteLeft, false},
    TKeyRow{0xDB, 0x005B, Qt::Key_BracketLeft, false},
    TKeyRow{0xDC, 0x005C, Qt::Key_Backslash, false},
    TKeyRow{0xDD, 0x005D, Qt::Key_BracketRight, false},
    TKeyRow{0xDE, 0x0027, Qt::Key_Apostrophe, false},
};

// The runs of consecutive keys: letters, digits, the number pad's digits, F1 to F24.
bool RowOfRun(unsigned Vk, TKeyRow& Row)
{
  if (Vk >= 'A' && Vk <= 'Z') {
    // 'C' (0x43) gives keysym 0x63, the small letter, which is why VirtualKeyOfXKeysym folds
    // capitals before it searches.
    Row = {Vk, Vk - 'A' + 'a', Qt::Key(Qt::Key_A + int(Vk - 'A')), false};
    return true;
  }
  if (Vk >= '0' && Vk <= '9') {
    Row = {Vk, Vk, Qt::Key(Qt::Key_0 + int(Vk - '0')), false};
    return true;
  }
  if (Vk >= 0x60 && Vk <= 0x69) {
    // 0x63 gives keysym 0xFFB3 and Qt::Key_3, the same Qt key as the main row's '3' but with the
    // keypad flag set.
    Row = {Vk, 0xFFB0 + (Vk - 0x60), Qt::Key(Qt::Key_0 + int(Vk - 0x60)), true};
    return true;
  }
  if (Vk >= 0x70 && Vk <= 0x87) {
    // 0x79 is 9 past the start of the run: keysym 0xFFC7 and Qt::Key_F10.
    Row = {Vk, 0xFFBE + (Vk - 0x70), Qt::Key(Qt::Key_F1 + int(Vk - 0x70)), false};
    return true;
  }
  return false;
}

bool RowOfVk(unsigned Vk, TKeyRow& Row)
{
  if (RowOfRun(Vk, Row))
    return true;
  for (const TKeyRow& R : FixedRows)
    if (R.Vk == Vk) {
      Row = R;
      return true;
    }
  return false;
}

// Every virtual-key code the table knows, for the reverse look-ups.
template <typename TMatch> unsigned FindVk(TMatch Match)
{
  // Starts at 1 because 0 is the answer for "not found".
  for (unsigned Vk = 1; Vk < 0x100; ++Vk) {
    TKeyRow Row{};
    if (RowOfVk(Vk, Row) && Match(Row))
      return Vk;
  }
  return 0;
}
} // namespace

unsigned XKeysymOfVirtualKey(unsigned VirtualKey)
{
  TKeyRow Row{};
  return RowOfVk(VirtualKey, Row) ? Row.Keysym : 0;
}

unsigned VirtualKeyOfXKeysym(unsigned Keysym)
{
  // Capital letters arrive as their own keysyms when Shift or CapsLock is on.
  if (Keysym >= 'A' && Keysym <= 'Z')
    Keysym += 'a' - 'A';
  return FindVk([Keysym](const TKeyRow& R) { return R.Keysym == Keysym; });
}

QKeyCombination QtKeyOfVirtualKey(unsigned VirtualKey)
{
  TKeyRow Row{};
  if (!RowOfVk(VirtualKey, Row))
    return QKeyCombination::fromCombined(0);
  return QKeyCombination(Row.Keypad ? Qt::KeypadModifier : Qt::NoModifier, Row.QtKey);
}

unsigned VirtualKeyOfQtKey(QKeyCombination Key)
{
  const bool Keypad = Key.keyboardModifiers().testFlag(Qt::KeypadModifier);
  const Qt::Key K = Key.key();
  // Both parts must match: Qt::Key_Asterisk without the keypad modifier finds no row and gives 0.
  return FindVk([&](const TKeyRow& R) { return R.QtKey == K && R.Keypad == Keypad; });
}

QKeySequence KeySequenceOfShortCut(TShortCut ShortCut)
{
  // The mask leaves the low 13 bits; a code without a row comes back as key 0 and ends as an empty
  // sequence.
  const QKeyCombination Key = QtKeyOfVirtualKey(ShortCut & ~(scShift | scCtrl | scAlt));
  if (ShortCut == 0 || Key.key() == Qt::Key(0))
    return QKeySequence();
  // Starting from the key's own modifiers keeps the keypad flag in the sequence; without it the
  // way back would find another key or none.
  Qt::KeyboardModifiers Mods = Key.keyboardModifiers();
  Mods.setFlag(Qt::ShiftModifier, (ShortCut & scShift) != 0);
  Mods.setFlag(Qt::ControlModifier, (ShortCut & scCtrl) != 0);
  Mods.setFlag(Qt::AltModifier, (ShortCut & scAlt) != 0);
  return QKeySequence(QKeyCombination(Mods, Key.key()));
}

TShortCut ShortCutOfKeySequence(const QKeySequence& Sequence)
{
  if (Sequence.isEmpty())
    return 0;
  // Only the first combination of a sequence with several is stored.
  const QKeyCombination Key = Sequence[0];
  const unsigned Vk = VirtualKeyOfQtKey(Key);
  if (Vk == 0)
    return 0;
  const Qt::KeyboardModifiers Mods = Key.keyboardModifiers();
  // A code found is below 0x100, so it never touches the modifier bits: Ctrl+F10 becomes 0x79 |
  // 0x4000 = 0x4079.
  TShortCut S = TShortCut(Vk);
  if (Mods.testFlag(Qt::ShiftModifier))
    S |= scShift;
  if (Mods.testFlag(Qt::ControlModifier))
    S |= scCtrl;
  if (Mods.testFlag(Qt::AltModifier))
    S |= scAlt;
  return S;
}

std::string ShortCutText(TShortCut ShortCut)
{
  return KeySequenceOfShortCut(ShortCut).toString(QKeySequence::NativeText).toStdString();
}
