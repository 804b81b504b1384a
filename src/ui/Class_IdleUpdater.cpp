/*
 * Ties the change signals of a form's controls to one slot that queues a single deferred call of
 * the form's handler. The constructor watches the controls already there and asks for a first run;
 * later signals, and the form's Show event seen through the event filter, take the same path. A
 * pending flag folds a burst of requests into one queued run.
 */
#include "ui/Class_IdleUpdater.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

TIdleUpdater::TIdleUpdater(QWidget* Form, std::function<void()> Handler)
    : QObject(Form), FHandler(std::move(Handler))
{
  Form->installEventFilter(this);
  for (QObject* Control : Form->findChildren<QObject*>())
    Watch(Control);
  Request();
}

// The first cast that fits decides which signals count; an object of another kind is passed over
// without effect.
void TIdleUpdater::Watch(QObject* Control)
{
  // Unique connections let the same control be passed again, for instance after its view got a
  // model: only the links still missing are added.
  constexpr auto Unique = Qt::UniqueConnection;
  if (auto* Button = qobject_cast<QAbstractButton*>(Control)) {
    // A check set from code gives toggled alone and a plain push button gives clicked alone, so
    // both are needed. Where one click gives both, the pending flag still leaves one run.
    connect(Button, &QAbstractButton::toggled, this, &TIdleUpdater::Request, Unique);
    connect(Button, &QAbstractButton::clicked, this, &TIdleUpdater::Request, Unique);
  } else if (auto* Combo = qobject_cast<QComboBox*>(Control)) {
    connect(Combo, &QComboBox::currentIndexChanged, this, &TIdleUpdater::Request, Unique);
  } else if (auto* Spin = qobject_cast<QSpinBox*>(Control)) {
    connect(Spin, &QSpinBox::valueChanged, this, &TIdleUpdater::Request, Unique);
  } else if (auto* Real = qobject_cast<QDoubleSpinBox*>(Control)) {
    connect(Real, &QDoubleSpinBox::valueChanged, this, &TIdleUpdater::Request, Unique);
  } else if (auto* Edit = qobject_cast<QLineEdit*>(Control)) {
    connect(Edit, &QLineEdit::textChanged, this, &TIdleUpdater::Request, Unique);
  } else if (auto* Keys = qobject_cast<QKeySequenceEdit*>(Control)) {
    connect(Keys, &QKeySequenceEdit::keySequenceChanged, this, &TIdleUpdater::Request, Unique);
  } else if (auto* Slider = qobject_cast<QAbstractSlider*>(Control)) {
    connect(Slider, &QAbstractSlider::valueChanged, this, &TIdleUpdater::Request, Unique);
  } else if (auto* Tabs = qobject_cast<QTabWidget*>(Control)) {
    connect(Tabs, &QTabWidget::currentChanged, this, &TIdleUpdater::Request, Unique);
  } else if (auto* Stack = qobject_cast<QStackedWidget*>(Control)) {
    connect(Stack, &QStackedWidget::currentChanged, this, &TIdleUpdater::Request, Unique);
  } else if (auto* View = qobject_cast<QAbstractItemView*>(Control)) {
    // Null until the view has a model. A new model also brings a new selection model, so the view
    // must then be watched again.
    if (QItemSelectionModel* Selection = View->selectionModel()) {
      connect(Selection, &QItemSelectionModel::selectionChanged, this, &TIdleUpdater::Request,
              Unique);
      connect(Selection, &QItemSelectionModel::currentChanged, this, &TIdleUpdater::Request,
              Unique);
    }
    if (QAbstractItemModel* Model = View->model()) {
      connect(Model, &QAbstractItemModel::rowsInserted, this, &TIdleUpdater::Request, Unique);
      connect(Model, &QAbstractItemModel::rowsRemoved, this, &TIdleUpdater::Request, Unique);
      connect(Model, &QAbstractItemModel::modelReset, this, &TIdleUpdater::Request, Unique);
      connect(Model, &QAbstractItemModel::layoutChanged, this, &TIdleUpdater::Request, Unique);
    }
  }
}

void TIdleUpdater::Request()
{
  if (FPending)
    return;
  FPending = true;
  // Queued to this object: a form destroyed before then takes the pending run with it.
  QMetaObject::invokeMethod(this, &TIdleUpdater::Run, Qt::QueuedConnection);
}

void TIdleUpdater::Run()
{
  // Cleared before the handler is called, so a control that the handler itself changes can queue
  // one more run. A handler must therefore settle: one that changes a watched value every time
  // would be queued again without end.
  FPending = false;
  if (FHandler)
    FHandler();
}

bool TIdleUpdater::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Event->type() == QEvent::Show && Watched == parent())
    Request();
  return QObject::eventFilter(Watched, Event);
}

TIdleUpdater* AttachIdleUpdater(QWidget* Form, std::function<void()> Handler)
{
  return new TIdleUpdater(Form, std::move(Handler)); // owned by the form
}
