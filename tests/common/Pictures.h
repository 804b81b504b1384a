#pragma once
// Pictures made in memory for the loader and change tests: a smooth gradient, and any picture
// encoded by Qt's writers. BMP files are built byte by byte in BmpBuilder.h.

#include "BmpBuilder.h"

#include <QBuffer>
#include <QImage>

// Red grows to the right, green downwards: every pixel differs, so shifts and flips show.
inline QImage Gradient(int W, int H, QImage::Format Fmt = QImage::Format_RGB32)
{
  QImage Img(W, H, QImage::Format_ARGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      Img.setPixel(x, y, qRgba(255 * x / W, 255 * y / H, 128, 255));
  return Img.convertToFormat(Fmt);
}

// The gradient made transparent from the left edge to the right one.
inline QImage TransparentGradient(int W, int H)
{
  QImage Img = Gradient(W, H, QImage::Format_ARGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      Img.setPixel(x, y, qRgba(qRed(Img.pixel(x, y)), qGreen(Img.pixel(x, y)), 128, 255 * x / W));
  return Img;
}

inline QByteArray Encoded(const QImage& Img, const char* Format, int Quality = 95)
{
  QByteArray B;
  QBuffer Buf(&B);
  Buf.open(QIODevice::WriteOnly);
  Img.save(&Buf, Format, Quality);
  return B;
}
