// The idle updater: the handler follows what the controls report, once per free moment.

#include "ui/Class_IdleUpdater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {
// A form whose handler enables a button from a check box, as the dialogs' UpdateControls do.
struct TForm {
  // Declared first because the control pointers below take &Window as their parent when they are
  // initialised. Window owns the controls, so they are destroyed with the form.
  QWidget Window;
  QCheckBox* Check = new QCheckBox(&Window);
  QComboBox* Combo = new QComboBox(&Window);
  QSpinBox* Spin = new QSpinBox(&Window);
  QListWidget* List = new QListWidget(&Window);
  QTabWidget* Pages = new QTabWidget(&Window);
  QWidget* Button = new QWidget(&Window);
  int Runs = 0;

  TForm()
  {
    Combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    List->addItems({QStringLiteral("x"), QStringLiteral("y")});
    Pages->addTab(new QWidget, QStringLiteral("1"));
    Pages->addTab(new QWidget, QStringLiteral("2"));
  }

  void UpdateControls()
  {
    ++Runs;
    // A new list has no current row (-1), so the button stays disabled until a row is chosen and
    // the box is ticked.
    Button->setEnabled(Check->isChecked() && List->currentRow() >= 0);
  }
};
} // namespace

class TestIdleUpdater : public QObject {
  Q_OBJECT

private slots:
  void RunsOnceAfterCreation()
  {
    TForm Form;
    AttachIdleUpdater(&Form.Window, [&] { Form.UpdateControls(); });
    QCOMPARE(Form.Runs, 0); // not before the event loop is free
    // QTRY_COMPARE keeps the event loop turning until the value matches or time runs out, which is
    // what lets the pending run happen.
    QTRY_COMPARE(Form.Runs, 1);
    QVERIFY(!Form.Button->isEnabled());
  }

  void FollowsEveryKindOfControl_data()
  {
    QTest::addColumn<int>("Change");
    // The numbers 0 to 4 are the case labels of the switch in FollowsEveryKindOfControl.
    for (int I = 0; I < 5; ++I)
      QTest::newRow(QByteArray::number(I).constData()) << I;
  }

  void FollowsEveryKindOfControl()
  {
    QFETCH(int, Change);
    TForm Form;
    AttachIdleUpdater(&Form.Window, [&] { Form.UpdateControls(); });
    // The first run has to be over before the change; otherwise one run could answer both and the
    // count would stay at 1.
    QTRY_COMPARE(Form.Runs, 1);
    switch (Change) {
    case 0:
      Form.Check->setChecked(true);
      break;
    case 1:
      // The combo box stands at index 0 after addItems, so 1 is a real change; setting the present
      // value again would emit no signal.
      Form.Combo->setCurrentIndex(1);
      break;
    case 2:
      Form.Spin->setValue(5);
      break;
    case 3:
      Form.List->setCurrentRow(1);
      break;
    case 4:
      Form.Pages->setCurrentIndex(1);
      break;
    }
    QTRY_COMPARE(Form.Runs, 2);
  }

  void ManyReportsGiveOneRun()
  {
    TForm Form;
    AttachIdleUpdater(&Form.Window, [&] { Form.UpdateControls(); });
    QTRY_COMPARE(Form.Runs, 1);
    // Three controls change with no event loop in between, so the reports collect into one run.
    // That run already sees the ticked box and row 0, which enables the button.
    Form.Check->setChecked(true);
    Form.List->setCurrentRow(0);
    Form.Combo->setCurrentIndex(1);
    QTRY_COMPARE(Form.Runs, 2);
    QVERIFY(Form.Button->isEnabled());
    // Gives a surplus run the chance to happen before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(Form.Runs, 2);
  }

  void RunsWhenShownAndOnRequest()
  {
    TForm Form;
    TIdleUpdater* Updater = AttachIdleUpdater(&Form.Window, [&] { Form.UpdateControls(); });
    QTRY_COMPARE(Form.Runs, 1);
    Form.Window.show();
    QTRY_COMPARE(Form.Runs, 2);
    // This box did not exist when the updater was attached, so it is handed over with Watch before
    // its change can count.
    auto* Late = new QCheckBox(&Form.Window);
    Updater->Watch(Late);
    Late->setChecked(true);
    QTRY_COMPARE(Form.Runs, 3);
    Updater->Request();
    QTRY_COMPARE(Form.Runs, 4);
  }

  void GoesWithItsForm()
  {
    int Runs = 0;
    auto Window = std::make_unique<QWidget>();
    // QPointer turns null when its object is deleted, which shows that the updater went with the
    // window.
    QPointer<TIdleUpdater> Updater = AttachIdleUpdater(Window.get(), [&] { ++Runs; });
    Window.reset(); // a run was pending
    QVERIFY(Updater.isNull());
    QCoreApplication::processEvents();
    QCOMPARE(Runs, 0);
  }
};

QTEST_MAIN(TestIdleUpdater)
#include "TestIdleUpdater.moc"
