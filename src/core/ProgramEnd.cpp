#include "core/ProgramEnd.h"

#include <QCoreApplication>
#include <atomic>

namespace {
std::atomic<bool>& Ending()
{
  static std::atomic<bool> Flag{false};
  return Flag;
}
} // namespace

void EndProgram()
{
  Ending() = true;
  // Not quit(): in Qt 6 it first asks every window to close, and a dialog's close question
  // would hold the ending up or cancel it. exit() leaves every running loop, nested ones too.
  QCoreApplication::exit(0);
  // Before the main loop has started, exit() is forgotten when it starts; this call runs then.
  if (auto* App = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        App, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool ProgramEnding()
{
  return Ending();
}

void SetProgramEndingForTesting(bool Ending)
{
  ::Ending() = Ending;
}
