#pragma once
// The modal "Set Calendar Position" dialog: a small picture stands for the desktop, and a red
// rectangle on it for the calendar's top-left corner. The user drags the rectangle or clicks the
// picture; the position comes back as fractions of the desktop's width and height.

#include "dialogs/Class_ModalForm.h"

#include <QPoint>
#include <memory>

namespace Ui {
class TFrmCalPos;
}

class QLabel;
class QWidget;

class TFrmCalPos : public TModalForm {
  Q_OBJECT

public:
  TFrmCalPos();
  ~TFrmCalPos() override;

  // Places the rectangle at X, Y, runs the dialog, and on OK writes the new fractions into X and
  // Y (which may lie below 0 or above 1: the rectangle may stand outside the picture). True on OK;
  // on Cancel or close X and Y stay as they were.
  bool EditCalPosition(double& X, double& Y);

  // The rectangle's top-left corner in the picture's pixels.
  QPoint RedPos() const;
  QWidget* ImgScreen() const;
  QWidget* ShpRed() const;

  // Round to the nearest integer, an exact half to the even neighbour; values no window could
  // hold (a hand-edited settings file) are kept within a few screens of the picture.
  static int RoundPos(double Value);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void Retranslate() override;

private:
  void ImgScreenMouseDown(const QPoint& At);
  void ShpRedMouseDown(const QPoint& GlobalAt);
  void FitToContents();

  std::unique_ptr<Ui::TFrmCalPos> FUi;
  QLabel* FImage2 = nullptr; // the information icon in the note's opening blanks
  bool FDragging = false;
  QPoint FDragStart;  // global pointer position at the press
  QPoint FDragOrigin; // the rectangle's place at the press
};
