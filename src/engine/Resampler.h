#pragma once
// Scales a whole picture into a rectangle of another picture, clipped to that picture: area
// averaging along an axis that shrinks, smooth (linear) interpolation along one that grows.

#include <QImage>
#include <QRect>

// Draws all of Source scaled to Rect (in Target's coordinates). Any pixel formats; the fast path
// is Source and Target both RGB888 or both RGB32.
void DrawScaled(const QImage& Source, QImage& Target, const QRect& Rect);
// Draws Source unscaled with its top-left corner at (X, Y), clipped to Target.
void DrawUnscaled(const QImage& Source, QImage& Target, int X, int Y);
