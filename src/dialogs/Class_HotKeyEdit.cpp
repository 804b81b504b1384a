#include "dialogs/Class_HotKeyEdit.h"

#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {
bool IsModifierKey(int Key)
{
  switch (Key) {
  case Qt::Key_Shift:
  case Qt::Key_Control:
  case Qt::Key_Alt:
  case Qt::Key_AltGr:
  case Qt::Key_Meta:
  case Qt::Key_Super_L:
  case Qt::Key_Super_R:
  case Qt::Key_Hyper_L:
  case Qt::Key_Hyper_R:
    return true;
  default:
    return false;
  }
}

// The modifiers a global hot key can hold: Shift is not one of them (see RegisteredShortCut),
// and the Meta (logo) key has no place in one.
Qt::KeyboardModifiers Storable(Qt::KeyboardModifiers Modifiers)
{
  return Modifiers & (Qt::ControlModifier | Qt::AltModifier);
}

void PauseGlobalKeys(bool Paused)
{
  if (PlatformInstalled() && Platform().HotKeys)
    Platform().HotKeys->SetPaused(Paused);
}

// Decided once the focus has settled, so that moving from one field to the next keeps the keys
// let go; the application is the timer's context because the field may be gone by then.
void ResumeGlobalKeysUnlessRecording()
{
  if (!qApp) {
    PauseGlobalKeys(false);
    return;
  }
  QTimer::singleShot(0, qApp, [] {
    if (!qobject_cast<THotKeyEdit*>(QApplication::focusWidget()))
      PauseGlobalKeys(false);
  });
}

Qt::KeyboardModifier ModifierOfKey(int Key)
{
  switch (Key) {
  case Qt::Key_Control:
    return Qt::ControlModifier;
  case Qt::Key_Alt:
    return Qt::AltModifier;
  default:
    return Qt::NoModifier;
  }
}
} // namespace

THotKeyEdit::THotKeyEdit(QWidget* Parent) : QLineEdit(Parent)
{
  // Keys are recorded, never typed: no text editing, pasting, dropping or input method.
  setReadOnly(true);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setFocusPolicy(Qt::StrongFocus);
  ShowValue();
}

THotKeyEdit::~THotKeyEdit()
{
  if (hasFocus())
    ResumeGlobalKeysUnlessRecording();
}

void THotKeyEdit::SetShortCut(TShortCut Value)
{
  FShortCut = RegisteredShortCut(Value);
  ShowValue();
}

void THotKeyEdit::SetNoneText(const QString& Text)
{
  FNoneText = Text;
  ShowValue();
}

int THotKeyEdit::ShortCutOfKey(int QtKey, Qt::KeyboardModifiers Modifiers)
{
  if (IsModifierKey(QtKey))
    return -1;
  const Qt::KeyboardModifiers Mods = Storable(Modifiers);
  const bool CtrlOrAlt = Mods & (Qt::ControlModifier | Qt::AltModifier);
  switch (QtKey) {
  case Qt::Key_Space:
  case Qt::Key_Backspace:
  case Qt::Key_Delete:
    return 0;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Escape:
    if (!CtrlOrAlt)
      return -1; // focus moves, the default or the cancel button answers
    break;
  default:
    break;
  }
  const unsigned Vk = VirtualKeyOfQtKey(
      QKeyCombination(Modifiers & Qt::KeypadModifier, static_cast<Qt::Key>(QtKey)));
  if (Vk == 0 || Vk > 0xFF)
    return -1;
  int Value = static_cast<int>(Vk);
  if (Mods & Qt::ControlModifier)
    Value |= scCtrl;
  if (Mods & Qt::AltModifier)
    Value |= scAlt;
  return RegisteredShortCut(TShortCut(Value));
}

bool THotKeyEdit::event(QEvent* Event)
{
  // Keys the field records are not window shortcuts while it has the focus.
  if (Event->type() == QEvent::ShortcutOverride) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    if (IsModifierKey(Key->key()) || ShortCutOfKey(Key->key(), Key->modifiers()) >= 0) {
      Event->accept();
      return true;
    }
  }
  return QLineEdit::event(Event);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* Event)
{
  if (IsModifierKey(Event->key())) {
    const Qt::KeyboardModifiers Held = Storable(Event->modifiers()) | ModifierOfKey(Event->key());
    if (Held)
      ShowModifiers(Held);
    Event->accept();
    return;
  }
  const int Value = ShortCutOfKey(Event->key(), Event->modifiers());
  if (Value < 0) {
    ShowValue();
    Event->ignore();
    return;
  }
  Event->accept();
  const bool Changed = Value != FShortCut;
  FShortCut = static_cast<TShortCut>(Value);
  ShowValue();
  if (Changed)
    emit ShortCutChanged(FShortCut);
}

void THotKeyEdit::keyReleaseEvent(QKeyEvent* Event)
{
  if (IsModifierKey(Event->key())) {
    const Qt::KeyboardModifiers Held =
        Storable(Event->modifiers()) & ~Qt::KeyboardModifiers(ModifierOfKey(Event->key()));
    if (Held)
      ShowModifiers(Held);
    else
      ShowValue();
  }
  Event->accept();
}

void THotKeyEdit::focusInEvent(QFocusEvent* Event)
{
  // The program's own global keys would otherwise take the very keys the user types here.
  PauseGlobalKeys(true);
  QLineEdit::focusInEvent(Event);
}

void THotKeyEdit::focusOutEvent(QFocusEvent* Event)
{
  ShowValue();
  ResumeGlobalKeysUnlessRecording();
  QLineEdit::focusOutEvent(Event);
}

void THotKeyEdit::contextMenuEvent(QContextMenuEvent* Event)
{
  // Copy and select of a key's name are of no use here.
  Event->accept();
}

void THotKeyEdit::ShowValue()
{
  setText(FShortCut == 0 ? FNoneText : QString::fromStdString(ShortCutText(FShortCut)));
}

void THotKeyEdit::ShowModifiers(Qt::KeyboardModifiers Modifiers)
{
  // The names and order of the full shortcut's text, with the key still to come.
  const QString Sample =
      QKeySequence(QKeyCombination(Modifiers, Qt::Key_A)).toString(QKeySequence::NativeText);
  setText(Sample.left(Sample.size() - 1));
}
