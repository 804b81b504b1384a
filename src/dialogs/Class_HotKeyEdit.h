#pragma once
// A field that records one global hot key the way the system's hot-key control does: the keys
// pressed while it has the focus become the shortcut. It holds and shows exactly the key that
// is registered (RegisteredShortCut): Shift is left out, and a key without Ctrl or Alt is taken
// with Alt added, so no plain typing key can become a system-wide hot key. Space, Backspace and
// Delete clear the field to no hot key. While a field has the focus, the program's global keys
// are paused so that they reach it.

#include "platform/ShortCut.h"

#include <QLineEdit>

class THotKeyEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit THotKeyEdit(QWidget* Parent = nullptr);
  ~THotKeyEdit() override;
  THotKeyEdit(const THotKeyEdit&) = delete;
  THotKeyEdit& operator=(const THotKeyEdit&) = delete;

  TShortCut ShortCut() const { return FShortCut; }
  // Shows the value; the change signal is not sent.
  void SetShortCut(TShortCut Value);
  // What the field reads while it holds no hot key.
  void SetNoneText(const QString& Text);

  // The rule of the field: the value a key with these modifiers gives, 0 for a key that clears
  // it, or -1 for a key the field leaves to the dialog (Tab, Enter, Esc) or cannot store.
  static int ShortCutOfKey(int QtKey, Qt::KeyboardModifiers Modifiers);

signals:
  // The user pressed a key that changed the value.
  void ShortCutChanged(TShortCut Value);

protected:
  bool event(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

private:
  void ShowValue();
  void ShowModifiers(Qt::KeyboardModifiers Modifiers);

  TShortCut FShortCut = 0;
  QString FNoneText;
};
