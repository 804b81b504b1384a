// The calendar position dialog: where the red rectangle starts, where a click or a drag puts it,
// and which fractions come back, through real mouse input on the shown dialog.

#include "common/Files.h"
#include "common/Keys.h"
#include "common/SharedObjects.h"
#include "core/Common.h"
#include "dialogs/Form_CalPos.h"
#include "lang/Class_MultiLan.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

namespace {
constexpr int PicW = 359;
constexpr int PicH = 269;

// The open dialog: Body runs while it is shown; whatever Body leaves open is cancelled, so a
// failed check never leaves the modal loop running.
bool RunDialog(double& X, double& Y, const std::function<void(TFrmCalPos&)>& Body)
{
  TFrmCalPos Form;
  QTimer::singleShot(0, &Form, [&Form, &Body] {
    if (QApplication::activeModalWidget() == &Form && QTest::qWaitForWindowExposed(&Form))
      Body(Form);
    if (Form.isVisible())
      Form.reject();
  });
  return Form.EditCalPosition(X, Y);
}

// A point of the picture in the dialog window's coordinates.
QPoint InWindow(TFrmCalPos& Form, const QPoint& PicturePoint)
{
  return Form.ImgScreen()->mapTo(&Form, PicturePoint);
}

void Click(TFrmCalPos& Form, const char* Button)
{
  Form.findChild<QPushButton*>(Button)->click();
}
} // namespace

class TestFrmCalPos : public QObject {
  Q_OBJECT

private slots:
  void init() { Shared = std::make_unique<TSharedObjects>(); }
  void cleanup() { Shared.reset(); }
  void startPlace_data();
  void startPlace();
  void clickCentresTheRectangle_data();
  void clickCentresTheRectangle();
  void dragMayLeaveThePicture();
  void cancelKeepsTheValues_data();
  void cancelKeepsTheValues();
  void textsAreNotCut_data();
  void textsAreNotCut();

private:
  std::unique_ptr<TSharedObjects> Shared;
};

void TestFrmCalPos::startPlace_data()
{
  QTest::addColumn<double>("X");
  QTest::addColumn<double>("Y");
  QTest::addColumn<QPoint>("Place");
  QTest::newRow("71.8, 26.9") << 0.2 << 0.1 << QPoint(72, 27);
  // 179.5 and 134.5: the halves go to the even neighbour, one up and one down.
  QTest::newRow("halves") << 0.5 << 0.5 << QPoint(180, 134);
  QTest::newRow("halves beyond 1") << 1.5 << 1.5 << QPoint(538, 404);
  QTest::newRow("negative halves") << -0.5 << -0.5 << QPoint(-180, -134);
  QTest::newRow("zero") << 0.0 << 0.0 << QPoint(0, 0);
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  QTest::newRow("not a number") << NaN << NaN << QPoint(0, 0);
  QTest::newRow("far away") << 1e300 << -1e300 << QPoint(100000, -100000);
}

void TestFrmCalPos::startPlace()
{
  QFETCH(double, X);
  QFETCH(double, Y);
  QFETCH(QPoint, Place);
  QPoint Seen;
  QVERIFY(RunDialog(X, Y, [&](TFrmCalPos& Form) {
    Seen = Form.RedPos();
    Click(Form, "BitBtnOK");
  }));
  QCOMPARE(Seen, Place);
  // OK without moving gives the pixel place back, not the fraction that went in.
  QCOMPARE(X, static_cast<double>(Place.x()) / PicW);
  QCOMPARE(Y, static_cast<double>(Place.y()) / PicH);
}

void TestFrmCalPos::clickCentresTheRectangle_data()
{
  QTest::addColumn<QPoint>("ClickAt");
  QTest::addColumn<int>("Button");
  QTest::addColumn<QPoint>("Place");
  QTest::newRow("inside") << QPoint(200, 150) << int(Qt::LeftButton) << QPoint(170, 140);
  QTest::newRow("near the corner") << QPoint(5, 5) << int(Qt::LeftButton) << QPoint(-25, -5);
  QTest::newRow("right button") << QPoint(358, 268) << int(Qt::RightButton) << QPoint(328, 258);
}

void TestFrmCalPos::clickCentresTheRectangle()
{
  QFETCH(QPoint, ClickAt);
  QFETCH(int, Button);
  QFETCH(QPoint, Place);
  double X = 0.8;
  double Y = 0.9;
  QVERIFY(RunDialog(X, Y, [&](TFrmCalPos& Form) {
    QTest::mouseClick(Form.windowHandle(), Qt::MouseButton(Button), {}, InWindow(Form, ClickAt));
    QCOMPARE(Form.RedPos(), Place);
    Click(Form, "BitBtnOK");
  }));
  QCOMPARE(X, static_cast<double>(Place.x()) / PicW);
  QCOMPARE(Y, static_cast<double>(Place.y()) / PicH);
}

void TestFrmCalPos::dragMayLeaveThePicture()
{
  double X = 0.5;
  double Y = 0.5;
  QVERIFY(RunDialog(X, Y, [&](TFrmCalPos& Form) {
    // Grab the rectangle off its centre, move it twice, the second time out of the picture to
    // the lower left, and let go there.
    const QPoint Grab = InWindow(Form, QPoint(180 + 45, 134 + 5));
    QTest::mousePress(Form.windowHandle(), Qt::LeftButton, {}, Grab);
    QTest::mouseMove(Form.windowHandle(), Grab + QPoint(20, 10));
    QCOMPARE(Form.RedPos(), QPoint(200, 144));
    QTest::mouseMove(Form.windowHandle(), Grab + QPoint(-250, 200));
    QTest::mouseRelease(Form.windowHandle(), Qt::LeftButton, {}, Grab + QPoint(-250, 200));
    // Moving without a button pressed is no drag.
    QTest::mouseMove(Form.windowHandle(), Grab);
    QCOMPARE(Form.RedPos(), QPoint(-70, 334));
    Click(Form, "BitBtnOK");
  }));
  QCOMPARE(X, -70.0 / PicW);
  QCOMPARE(Y, 334.0 / PicH);
  QVERIFY(X < 0 && Y > 1);
}

void TestFrmCalPos::cancelKeepsTheValues_data()
{
  QTest::addColumn<QString>("How");
  QTest::newRow("Cancel") << "Cancel";
  QTest::newRow("Esc") << "Esc";
  QTest::newRow("close box") << "close";
  QTest::newRow("Enter on the focused Cancel button") << "Enter";
}

void TestFrmCalPos::cancelKeepsTheValues()
{
  QFETCH(QString, How);
  double X = 0.2;
  double Y = 0.1;
  QVERIFY(!RunDialog(X, Y, [&](TFrmCalPos& Form) {
    QTest::mouseClick(Form.windowHandle(), Qt::LeftButton, {}, InWindow(Form, QPoint(5, 5)));
    QCOMPARE(Form.RedPos(), QPoint(-25, -5));
    if (How == "Cancel")
      Click(Form, "BitBtnCancel");
    else if (How == "Esc")
      QTest::keyClick(&Form, Qt::Key_Escape);
    else if (How == "Enter")
      EnterOnButton(Form.findChild<QPushButton*>(QStringLiteral("BitBtnCancel")));
    else
      Form.close();
  }));
  QCOMPARE(X, 0.2);
  QCOMPARE(Y, 0.1);
}

void TestFrmCalPos::textsAreNotCut_data()
{
  QTest::addColumn<QString>("Language");
  QTest::addColumn<int>("PointSize");
  QTest::newRow("English") << "English" << 9;
  QTest::newRow("French") << "French" << 9;
  QTest::newRow("German, 14 points") << "German" << 14;
}

void TestFrmCalPos::textsAreNotCut()
{
  QFETCH(QString, Language);
  QFETCH(int, PointSize);
  QByteArray Text =
      ReadBytes(qEnvironmentVariable("WENDELO_SOURCE_DIR") + "/languages/" + Language + ".lan");
  Text.replace("\nSize=9", "\nSize=" + QByteArray::number(PointSize));
  const QString Path = Shared->Folders.Root("Sized.lan");
  WriteBytes(Path, Text);
  MultiLan->AddMacro("$B$", "  ");
  MultiLan->LoadLanguage(Path.toStdString());
  TFrmCalPos Form;
  Form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Form));
  QCOMPARE(Form.font().pointSize(), PointSize);
  // The picture keeps its size and its picture through the translation.
  QCOMPARE(Form.ImgScreen()->size(), QSize(PicW, PicH));
  QVERIFY(!Form.findChild<QLabel*>("ImgScreen")->pixmap().isNull());
  for (QWidget* W : Form.findChildren<QWidget*>()) {
    const QString Name = W->objectName();
    if (auto* Label = qobject_cast<QLabel*>(W); Label && Label->wordWrap())
      QVERIFY2(Label->height() >= Label->heightForWidth(Label->width()), qPrintable(Name));
    else if (qobject_cast<QAbstractButton*>(W))
      QVERIFY2(W->width() >= W->sizeHint().width(), qPrintable(Name));
  }
  auto* Note = Form.findChild<QLabel*>("Lbl1");
  auto* Icon = Form.findChild<QLabel*>("Image2");
  QVERIFY(Icon && Icon->isVisible() && !Icon->pixmap().isNull());
  QVERIFY(Icon->geometry().right() <
          QFontMetrics(Note->font()).horizontalAdvance(Note->text().left(6)));
}

QTEST_MAIN(TestFrmCalPos)
#include "TestFrmCalPos.moc"
