/*
 * Delivers messages synchronously as Qt events; notices go to the registered main window and are
 * dropped when there is none.
 */
#include "core/Messages.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
QPointer<QObject>& MainFormRef()
{
  // QPointer turns null when the object is destroyed, so MainForm returns no dangling pointer.
  static QPointer<QObject> Form;
  return Form;
}
} // namespace

void SetMainForm(QObject* Form)
{
  MainFormRef() = Form;
}

QObject* MainForm()
{
  return MainFormRef().data();
}

intptr_t SendMessageTo(QObject* Target, int Message, intptr_t WParam, intptr_t LParam)
{
  if (!Target)
    return 0;
  TMessageEvent Event(Message, WParam, LParam);
  QCoreApplication::sendEvent(Target, &Event);
  return Event.Result;
}

void SendNotice(int Code, const std::string* Detail)
{
  SendMessageTo(MainForm(), UM_NOTICE, Code, reinterpret_cast<intptr_t>(Detail));
}
