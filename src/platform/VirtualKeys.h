#pragma once
// One table of keys in three vocabularies: the Windows virtual-key codes that shortcuts store,
// X keysyms for grabbing on X11, and Qt keys for showing and editing shortcuts.

#include "platform/ShortCut.h"

#include <QKeySequence>
#include <string>

// 0 when the key has no counterpart.
unsigned XKeysymOfVirtualKey(unsigned VirtualKey);
unsigned VirtualKeyOfXKeysym(unsigned Keysym);
// A Qt key with Qt::KeypadModifier for the number pad's keys; an empty combination when none.
QKeyCombination QtKeyOfVirtualKey(unsigned VirtualKey);
unsigned VirtualKeyOfQtKey(QKeyCombination Key); // modifiers other than the keypad one ignored

// The shortcut as a key sequence and back (0 / empty for none or an unknown key).
QKeySequence KeySequenceOfShortCut(TShortCut ShortCut);
TShortCut ShortCutOfKeySequence(const QKeySequence& Sequence);
// The usual rendering, modifiers and key joined with "+" ("Alt+F10"); empty for 0.
std::string ShortCutText(TShortCut ShortCut);
