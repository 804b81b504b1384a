#pragma once
// The base of the modal dialogs (folder, calendar position): it blocks only the window that was
// active when it was created; every other window of the program stays usable, and a window that
// was disabled stays disabled. Qt's window modality gives exactly this, so the dialog needs no
// list of windows to enable again.

#include <QDialog>

class TModalForm : public QDialog {
  Q_OBJECT

public:
  // The owner is the active window of the program at this moment (none when no window of the
  // program is active: then the dialog blocks nothing).
  TModalForm();

  // The window chosen as owner when the dialog was created.
  QWidget* OwnerWnd() const { return FOwnerWnd; }

protected:
  // Translates the form; called by the form's constructor and on UM_RETRANSLATE.
  virtual void Retranslate();
  bool event(QEvent* Event) override;

private:
  QWidget* FOwnerWnd = nullptr;
};
