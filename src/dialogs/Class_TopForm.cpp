#include "dialogs/Class_TopForm.h"

#include "core/Messages.h"
#include "lang/Class_MultiLan.h"

TTopForm::TTopForm() : QDialog(nullptr)
{
  // A plain window frame with system menu and minimise box, and no "What's this?" button.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
}

void TTopForm::Retranslate()
{
  if (MultiLan)
    MultiLan->TranslateForm(this);
}

bool TTopForm::event(QEvent* Event)
{
  if (Event->type() == static_cast<QEvent::Type>(UM_RETRANSLATE)) {
    Retranslate();
    return true;
  }
  return QDialog::event(Event);
}
