// The two dialog bases: which windows a modal dialog blocks, one instance per top-level dialog,
// freeing on close and translation on the language switch.

#include "common/SharedObjects.h"
#include "dialogs/Class_ModalForm.h"
#include "dialogs/Class_TopForm.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// A top-level dialog with one button that counts its clicks.
class TTestTopForm : public TTopForm {
  Q_OBJECT
public:
  TTestTopForm()
  {
    setObjectName(QStringLiteral("TTestTopForm"));
    auto* Layout = new QVBoxLayout(this);
    Button = new QPushButton(QStringLiteral("Press"), this);
    Layout->addWidget(Button);
    connect(Button, &QPushButton::clicked, this, [this] { ++Clicks; });
    resize(200, 80);
  }
  QPushButton* Button = nullptr;
  int Clicks = 0;
};

// Q_OBJECT gives this class a meta-object of its own, without which qobject_cast could not tell it
// from its base.
class TOtherTopForm : public TTestTopForm {
  Q_OBJECT
};

class TTestModalForm : public TModalForm {
  Q_OBJECT
};

bool Clicked(TTestTopForm& Form)
{
  const int Before = Form.Clicks;
  // Through the window system's queue, where Qt applies modality, not straight to the widget.
  const QPoint At = Form.Button->mapTo(&Form, Form.Button->rect().center());
  // The form must have been shown before, as windowHandle() is null until the native window
  // exists.
  QTest::mouseClick(Form.windowHandle(), Qt::LeftButton, {}, At);
  return Form.Clicks > Before;
}

// Forms of a derived class are found too, since qobject_cast accepts them; hidden ones are left
// out.
template <class Form> std::vector<Form*> OpenOf()
{
  std::vector<Form*> Found;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* F = qobject_cast<Form*>(W); F && F->isVisible())
      Found.push_back(F);
  return Found;
}
} // namespace

class TestDialogBases : public QObject {
  Q_OBJECT

private slots:
  // Runs after each test. Deferred deletes normally wait for the event loop, so they are delivered
  // here by hand.
  void cleanup()
  {
    for (QWidget* W : QApplication::topLevelWidgets())
      W->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void modalBlocksOnlyItsOwner()
  {
    // Declared before the forms so that it is destroyed after them.
    TSharedObjects Shared;
    TTestTopForm Owner, Other, Disabled;
    for (TTestTopForm* F : {&Owner, &Other, &Disabled})
      F->show();
    // Disabled before the modal dialog exists, to show that closing the dialog does not enable a
    // window which was already off.
    Disabled.setEnabled(false);
    Owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Owner));

    // Built only once Owner is active, because OwnerWnd() is checked right after construction,
    // before the dialog is shown.
    TTestModalForm Modal;
    QCOMPARE(Modal.OwnerWnd(), &Owner);
    Modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Modal));
    QVERIFY(!Clicked(Owner));
    QVERIFY(Clicked(Other));
    QVERIFY(!Disabled.isEnabled());

    Modal.close();
    QVERIFY(Clicked(Owner));
    QVERIFY(!Disabled.isEnabled());
  }

  void modalWithoutActiveWindowBlocksNothing()
  {
    TSharedObjects Shared;
    TTestTopForm Form;
    Form.show();
    // With no active window there is no owner to take, and the visible form must stay clickable.
    QApplication::setActiveWindow(nullptr);
    TTestModalForm Modal;
    QCOMPARE(Modal.OwnerWnd(), nullptr);
    Modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Modal));
    QVERIFY(Clicked(Form));
  }

  void topFormExistsOnceAndFreesItselfOnClose()
  {
    TSharedObjects Shared;
    ShowTopForm<TTestTopForm>();
    ShowTopForm<TOtherTopForm>(); // a derived class is another form
    ShowTopForm<TTestTopForm>();
    // Two, because the derived form counts as a TTestTopForm as well; the second request for
    // TTestTopForm added none.
    QCOMPARE(OpenOf<TTestTopForm>().size(), size_t(2));
    QCOMPARE(OpenOf<TOtherTopForm>().size(), size_t(1));

    // QPointer turns null when its object is deleted, so the check below proves the form was freed
    // and not merely hidden.
    QPointer<TOtherTopForm> Form = OpenOf<TOtherTopForm>().front();
    QVERIFY(Form->parentWidget() == nullptr);
    QVERIFY(Form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Form.isNull());
    ShowTopForm<TOtherTopForm>(); // closed forms count as gone
    QCOMPARE(OpenOf<TOtherTopForm>().size(), size_t(1));
  }

  void rejectFreesTheTopFormToo()
  {
    TSharedObjects Shared;
    ShowTopForm<TOtherTopForm>();
    QPointer<TOtherTopForm> Form = OpenOf<TOtherTopForm>().front();
    // Escape ends a dialog through reject(), while the test above calls close(); both ways have to
    // free the form.
    QTest::keyClick(Form, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Form.isNull());
  }
};

QTEST_MAIN(TestDialogBases)
#include "TestDialogBases.moc"
