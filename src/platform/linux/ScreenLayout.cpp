/*
 * Turns Qt's screens into rectangles in device pixels, unites them into one box, sorts them by
 * place and then shifts them so that the box starts at 0,0.
 */
#include "platform/linux/ScreenLayout.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <tuple>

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
    Layout.Outputs.push_back({S->name().toStdString(), Device.x(), Device.y(), Device.width(),
                              Device.height(), S == QGuiApplication::primaryScreen(), G.x(),
                              G.y()});
  }
  // Left to right, then top to bottom: the order a user reads the monitors in.
  std::stable_sort(Layout.Outputs.begin(), Layout.Outputs.end(),
                   [](const TOutputArea& A, const TOutputArea& B) {
                     return std::tie(A.X, A.Y) < std::tie(B.X, B.Y);
                   });
  for (TOutputArea& A : Layout.Outputs) {
    // The box may start below zero: with monitors at X -1920 and 0, Box.x() is -1920 and they move
    // to 0 and 1920. The unscaled G.x() and G.y() stored above are not shifted.
    A.X -= Box.x();
    A.Y -= Box.y();
  }
  Layout.Width = Box.width();
  Layout.Height = Box.height();
  return Layout;
}
