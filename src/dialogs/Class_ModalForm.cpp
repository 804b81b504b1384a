/*
 * Fixes a dialog's owner at construction and runs its translation again when a UM_RETRANSLATE
 * event arrives, so an open dialog can change language.
 */
#include "dialogs/Class_ModalForm.h"

#include "core/Messages.h"
#include "lang/Class_MultiLan.h"
#include "ui/CommonUi.h"

TModalForm::TModalForm() : QDialog(DialogOwner())
{
  FOwnerWnd = parentWidget();
  // A dialog frame with the system menu only.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowModality(Qt::WindowModal);
}

void TModalForm::Retranslate()
{
  // Without a MultiLan the form keeps the texts it has.
  if (MultiLan)
    MultiLan->TranslateForm(this);
}

bool TModalForm::event(QEvent* Event)
{
  if (Event->type() == static_cast<QEvent::Type>(UM_RETRANSLATE)) {
    Retranslate();
    return true;
  }
  return QDialog::event(Event);
}
