#include "platform/linux/ScreenLayout.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

TScreenLayout CurrentScreenLayout()
{
  TScreenLayout Layout;
  if (!qGuiApp)
    return Layout;
  QRect Box;
  for (QScreen* S : QGuiApplication::screens()) {
    const qreal R = S->devicePixelRatio();
    const QRect G = S->geometry();
    const QRect Device(qRound(G.x() * R), qRound(G.y() * R), qRound(G.width() * R),
                       qRound(G.height() * R));
    Box |= Device;
    Layout.Outputs.push_back(
        {S->name().toStdString(), Device.x(), Device.y(), Device.width(), Device.height()});
  }
  for (TOutputArea& A : Layout.Outputs) {
    A.X -= Box.x();
    A.Y -= Box.y();
  }
  Layout.Width = Box.width();
  Layout.Height = Box.height();
  return Layout;
}
