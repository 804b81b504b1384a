#pragma once
// The dialogs' idle-time update of their controls. Qt has no idle actions, so instead of polling
// the handler runs once the event loop is free again after anything the form's controls report
// (a value, a check, a selection, a page, rows of a list), after the form is shown, and when a
// form asks for it. Any number of reports before that moment give one run.

#include <QObject>
#include <functional>

class QWidget;

class TIdleUpdater : public QObject {
  Q_OBJECT

public:
  // Owned by the form; watches every control the form holds now.
  TIdleUpdater(QWidget* Form, std::function<void()> Handler);

  // Watches a control created later, or a list view whose model was set later.
  void Watch(QObject* Control);

public slots:
  // Runs the handler at the next free moment.
  void Request();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void Run();

  std::function<void()> FHandler;
  bool FPending = false;
};

// Creates the updater of a form (owned by the form) and returns it.
TIdleUpdater* AttachIdleUpdater(QWidget* Form, std::function<void()> Handler);
