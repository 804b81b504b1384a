// The routines of CommonUi.h about open forms and the language switch.

#include "ui/CommonUi.h"

#include "core/Messages.h"
#include "lang/Class_MultiLan.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
// The open forms: the main window first, then every window of the application. A window that is
// closing (hidden, waiting for its deferred deletion) is no longer open.
std::vector<QPointer<QObject>> OpenForms()
{
  std::vector<QPointer<QObject>> Forms;
  if (QObject* Main = MainForm())
    Forms.emplace_back(Main);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return Forms;
  for (QWidget* Window : QApplication::topLevelWidgets()) {
    if (Window == MainForm())
      continue;
    if (Window->testAttribute(Qt::WA_DeleteOnClose) && !Window->isVisible())
      continue;
    Forms.emplace_back(Window);
  }
  return Forms;
}

void BringForward(QWidget* Window)
{
  if (Window->isMinimized())
    Window->showNormal();
  Window->raise();
  Window->activateWindow();
}
} // namespace

void SwitchLanguage(const std::string& Name)
{
  if (!MultiLan)
    return;
  MultiLan->LoadLanguage(LanguageFilePath(Name));
  for (const QPointer<QObject>& Form : OpenForms())
    if (Form) // a form may close another while it retranslates
      SendMessageTo(Form, UM_RETRANSLATE, 0, 0);
}

QWidget* DialogOwner()
{
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return nullptr;
  return QApplication::activeWindow();
}

bool ActivateOpenForm(const QMetaObject& FormClass, bool BringToFront, int Message, intptr_t WParam)
{
  for (const QPointer<QObject>& Form : OpenForms()) {
    if (!Form || !Form->metaObject()->inherits(&FormClass))
      continue;
    if (Message != 0)
      SendMessageTo(Form, Message, WParam, 0);
    if (auto* Window = qobject_cast<QWidget*>(Form); Window && BringToFront)
      BringForward(Window);
    return true;
  }
  return false;
}
