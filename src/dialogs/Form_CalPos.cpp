#include "dialogs/Form_CalPos.h"

#include "dialogs/SetupPictures.h"
#include "ui_Form_CalPos.h"

#include <QLayout>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {
// A settings file edited by hand may hold any real; beyond a few screens of the picture a place
// means nothing, and the clamp keeps the pixel arithmetic inside int.
constexpr double PosLimit = 100000.0;
} // namespace

TFrmCalPos::TFrmCalPos() : FUi(std::make_unique<Ui::TFrmCalPos>())
{
  FUi->setupUi(this);
  FUi->ImgScreen->setPixmap(SetupPicture(QStringLiteral("screen"), FUi->ImgScreen->size()));
  SetTextColor(FUi->Lbl1, QColor(0, 0, 128)); // navy
  FImage2 = AddNoteIcon(FUi->Lbl1, QStringLiteral("Image2"));
  FUi->PanelRed->raise();
  FUi->ImgScreen->installEventFilter(this);
  FUi->ShpRed->installEventFilter(this);
  connect(FUi->BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(FUi->BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  TFrmCalPos::Retranslate(); // this class's own: no virtual call while constructing
}

TFrmCalPos::~TFrmCalPos() = default;

int TFrmCalPos::RoundPos(double Value)
{
  if (!std::isfinite(Value))
    return 0;
  Value = std::clamp(Value, -PosLimit, PosLimit);
  double Result = std::round(Value); // halves away from zero...
  if (std::fabs(Value - std::trunc(Value)) == 0.5)
    Result = 2.0 * std::round(Value / 2.0); // ...but an exact half goes to the even neighbour
  return static_cast<int>(Result);
}

bool TFrmCalPos::EditCalPosition(double& X, double& Y)
{
  const QSize Picture = FUi->ImgScreen->size();
  FUi->PanelRed->move(RoundPos(Picture.width() * X), RoundPos(Picture.height() * Y));
  if (exec() != QDialog::Accepted)
    return false;
  const QPoint At = RedPos();
  X = static_cast<double>(At.x()) / Picture.width();
  Y = static_cast<double>(At.y()) / Picture.height();
  return true;
}

QPoint TFrmCalPos::RedPos() const
{
  return FUi->PanelRed->pos();
}

QWidget* TFrmCalPos::ImgScreen() const
{
  return FUi->ImgScreen;
}

QWidget* TFrmCalPos::ShpRed() const
{
  return FUi->ShpRed;
}

void TFrmCalPos::ImgScreenMouseDown(const QPoint& At)
{
  // The click point becomes the rectangle's centre.
  const QSize Red = FUi->PanelRed->size();
  FUi->PanelRed->move(At.x() - Red.width() / 2, At.y() - Red.height() / 2);
}

void TFrmCalPos::ShpRedMouseDown(const QPoint& GlobalAt)
{
  FDragging = true;
  FDragStart = GlobalAt;
  FDragOrigin = FUi->PanelRed->pos();
}

bool TFrmCalPos::eventFilter(QObject* Watched, QEvent* Event)
{
  const QEvent::Type Type = Event->type();
  if (Type != QEvent::MouseButtonPress && Type != QEvent::MouseMove &&
      Type != QEvent::MouseButtonRelease)
    return TModalForm::eventFilter(Watched, Event);
  auto* Mouse = static_cast<QMouseEvent*>(Event);
  const QPoint Global = Mouse->globalPosition().toPoint();
  if (Watched == FUi->ImgScreen && Type == QEvent::MouseButtonPress) {
    ImgScreenMouseDown(Mouse->position().toPoint());
    return true;
  }
  if (Watched == FUi->ShpRed) {
    // The press grabs the pointer for the rectangle, so the drag follows it anywhere, also
    // outside the picture, until the button is let go.
    if (Type == QEvent::MouseButtonPress) {
      ShpRedMouseDown(Global);
    } else if (Type == QEvent::MouseMove && FDragging) {
      FUi->PanelRed->move(FDragOrigin + (Global - FDragStart));
    } else if (Type == QEvent::MouseButtonRelease && Mouse->buttons() == Qt::NoButton) {
      FDragging = false;
    }
    return true;
  }
  return TModalForm::eventFilter(Watched, Event);
}

void TFrmCalPos::Retranslate()
{
  TModalForm::Retranslate();
  PlaceNoteIcon(FUi->Lbl1, FImage2);
  FitToContents();
}

void TFrmCalPos::FitToContents()
{
  // A dialog frame does not resize: the window takes the size its texts need in this language
  // and font, never less than the designed one.
  QLayout* Layout = layout();
  Layout->activate();
  const int Width = std::max(388, Layout->totalMinimumSize().width());
  int Height = Layout->hasHeightForWidth() ? Layout->totalHeightForWidth(Width)
                                           : Layout->totalSizeHint().height();
  Height = std::max({408, Height, Layout->totalMinimumSize().height()});
  setFixedSize(Width, Height);
}
