#pragma once
// The base of the modeless dialogs (settings, getting started, about): a top-level window with a
// taskbar entry of its own, which frees itself when it is closed and exists at most once.

#include "ui/CommonUi.h"

#include <QDialog>
#include <memory>
#include <utility>

class TTopForm : public QDialog {
  Q_OBJECT

public:
  // Always without a parent: a window of its own, not one owned by another form.
  TTopForm();

protected:
  // Translates the form (TMultiLan::TranslateForm); forms that build texts themselves set them
  // again after calling this. Called by the form's constructor and on UM_RETRANSLATE.
  virtual void Retranslate();
  bool event(QEvent* Event) override;
};

// Brings the open form of class Form to the front, or creates one and shows it modeless; the new
// form frees itself when it is closed, and the program closes what is still open at exit.
template <class Form, class... Args> void ShowTopForm(Args&&... FormArgs)
{
  if (ActivateOpenForm(Form::staticMetaObject, true, 0, 0))
    return;
  auto New = std::make_unique<Form>(std::forward<Args>(FormArgs)...);
  // From here on the form owns itself: it is freed when closed (Qt::WA_DeleteOnClose).
  New.release()->show();
}
