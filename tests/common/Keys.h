#pragma once
// Keys as the user presses them.

#include <QPushButton>
#include <QTest>

// Enter on a button that has the keyboard focus (reached with Tab).
inline void EnterOnButton(QPushButton* Button)
{
  QVERIFY(Button);
  Button->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Button, Qt::Key_Return);
}
