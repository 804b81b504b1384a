#include "engine/BlurFill.h"

#include "engine/Resampler.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace {
// The reduced copy's long side. The blur is as wide, relative to the desktop, at any resolution.
constexpr int SmallLongSide = 256;
// Box radius in reduced pixels, as a fraction of the long side; three box passes come close to
// a Gaussian with a deviation of about 2.5 % of the desktop's long side.
constexpr int RadiusDivisor = 40;
constexpr int BoxPasses = 3;
// 184/256: about 72 % brightness, so that the bars stay behind the picture itself.
constexpr uint32_t Brightness = 184;

QSize SmallSize(const QSize& Desk)
{
  const int Long = std::max(Desk.width(), Desk.height());
  if (Long <= SmallLongSide)
    return Desk;
  const auto Side = [Long](int V) {
    return std::max(1, static_cast<int>(std::lround(double(V) * SmallLongSide / Long)));
  };
  return {Side(Desk.width()), Side(Desk.height())};
}

// Where the whole picture goes in Area when it covers it: scaled by the larger of the two
// ratios, centred, the rest cut off.
QRect CoverRect(const QSize& Src, const QSize& Area)
{
  const double Scale =
      std::max(double(Area.width()) / Src.width(), double(Area.height()) / Src.height());
  const auto Side = [Scale](int V, int AtLeast) {
    return static_cast<int>(std::clamp(std::round(V * Scale), double(AtLeast), double(1 << 30)));
  };
  const int W = Side(Src.width(), Area.width()), H = Side(Src.height(), Area.height());
  return {(Area.width() - W) / 2, (Area.height() - H) / 2, W, H};
}

QImage::Format SmallFormat(QImage::Format Source, bool Alpha)
{
  if (Source == QImage::Format_RGB888 || Source == QImage::Format_RGB32)
    return Source;
  return Alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

QImage NewSmall(const QSize& Desk, QImage::Format Format)
{
  QImage Small(SmallSize(Desk), Format);
  if (Small.isNull())
    throw std::bad_alloc();
  Small.fill(Qt::transparent); // DrawScaled paints a picture of another format over it
  return Small;
}

// One box pass over Count values Step apart, the values at the ends repeated beyond them.
void BoxLine(uchar* Line, int Count, qsizetype Step, int Radius, std::vector<uchar>& Copy)
{
  Copy.resize(size_t(Count));
  for (int I = 0; I < Count; ++I)
    Copy[size_t(I)] = Line[I * Step];
  const auto At = [&Copy, Count](int I) {
    return uint32_t(Copy[size_t(std::clamp(I, 0, Count - 1))]);
  };
  const uint32_t Width = uint32_t(2 * Radius + 1);
  const uint32_t Scale = ((1u << 24) + Width / 2) / Width; // a product in place of a division
  uint32_t Sum = 0;
  for (int I = -Radius; I <= Radius; ++I)
    Sum += At(I);
  for (int I = 0; I < Count; ++I) {
    Line[I * Step] = static_cast<uchar>((Sum * Scale + (1u << 23)) >> 24);
    Sum += At(I + Radius + 1) - At(I - Radius);
  }
}

// Box passes across and down every channel; premultiplied alpha is blurred with its colours.
void Blur(QImage& Small)
{
  const int Channels = Small.depth() / 8;
  const int W = Small.width(), H = Small.height();
  const int Radius = std::max(1, std::max(W, H) / RadiusDivisor);
  std::vector<uchar> Copy;
  for (int Pass = 0; Pass < BoxPasses; ++Pass) {
    for (int Y = 0; Y < H; ++Y)
      for (int C = 0; C < Channels; ++C)
        BoxLine(Small.scanLine(Y) + C, W, Channels, Radius, Copy);
    for (int X = 0; X < W * Channels; ++X)
      BoxLine(Small.bits() + X, H, Small.bytesPerLine(), Radius, Copy);
  }
}

void Darken(QImage& Small)
{
  const auto Dim = [](uint32_t V) { return (V * Brightness + 128) >> 8; };
  for (int Y = 0; Y < Small.height(); ++Y) {
    if (Small.depth() == 24) {
      uchar* Row = Small.scanLine(Y);
      for (int I = 0; I < Small.width() * 3; ++I)
        Row[I] = static_cast<uchar>(Dim(Row[I]));
      continue;
    }
    auto* Row = reinterpret_cast<QRgb*>(Small.scanLine(Y));
    for (int X = 0; X < Small.width(); ++X)
      Row[X] = qRgba(int(Dim(qRed(Row[X]))), int(Dim(qGreen(Row[X]))), int(Dim(qBlue(Row[X]))),
                     qAlpha(Row[X]));
  }
}

// The parts of the desktop outside Fitted: above it, below it, left and right of it.
std::array<QRect, 4> Bars(const QRect& Desk, const QRect& Fitted)
{
  const QRect F = Fitted.intersected(Desk);
  if (F.isEmpty())
    return {Desk, QRect(), QRect(), QRect()};
  return {QRect(0, 0, Desk.width(), F.top()),
          QRect(0, F.bottom() + 1, Desk.width(), Desk.bottom() - F.bottom()),
          QRect(0, F.top(), F.left(), F.height()),
          QRect(F.right() + 1, F.top(), Desk.right() - F.right(), F.height())};
}

// Area of Target as an image of its own, sharing its pixels.
QImage View(QImage& Target, const QRect& Area)
{
  uchar* Origin = Target.bits() + qsizetype(Area.y()) * Target.bytesPerLine() +
                  qsizetype(Area.x()) * (Target.depth() / 8);
  return QImage(Origin, Area.width(), Area.height(), Target.bytesPerLine(), Target.format());
}

// A transparent picture's copy on the desktop colour, as the fitted picture is shown.
void MakeOpaque(QImage& Small, uint32_t DeskColor)
{
  QImage Opaque(Small.size(), QImage::Format_RGB32);
  if (Opaque.isNull())
    throw std::bad_alloc();
  Opaque.fill(QColor::fromRgb(DeskColor | 0xFF000000u));
  QPainter(&Opaque).drawImage(0, 0, Small);
  Small = std::move(Opaque);
}

// The reduced copy blurred, darkened and enlarged onto the whole desktop, drawn in the bars only.
void FinishAndDraw(QImage& Small, QImage& Target, const QRect& Fitted, uint32_t DeskColor)
{
  Blur(Small);
  Darken(Small);
  if (Small.hasAlphaChannel())
    MakeOpaque(Small, DeskColor);
  if (Target.format() == QImage::Format_RGB888 || Target.format() == QImage::Format_RGB32)
    Small.convertTo(Target.format()); // a paletted picture's desktop, say; small, so cheap
  for (const QRect& Bar : Bars(Target.rect(), Fitted)) {
    if (Bar.isEmpty())
      continue;
    if (Small.format() == Target.format()) {
      EnlargeSmooth(Small, Target, Target.rect(), Bar);
      continue;
    }
    QImage Part = View(Target, Bar); // a 16-bit desktop: the general scaler converts
    DrawScaled(Small, Part, QRect(-Bar.topLeft(), Target.size()));
  }
}
} // namespace

TBlurBackdrop::TBlurBackdrop(const QSize& Src, QImage::Format RowFormat, const QSize& Desk)
    : FSmall(NewSmall(Desk, RowFormat))
{
  FReducer = std::make_unique<TRowScaler>(Src.width(), Src.height(), FSmall,
                                          CoverRect(Src, FSmall.size()), FSmall.depth() / 8);
}

TBlurBackdrop::~TBlurBackdrop() = default;

void TBlurBackdrop::PushRow(const uchar* Pixels, int Y)
{
  FReducer->PushRow(Pixels, Y);
}

void TBlurBackdrop::DrawBars(QImage& Target, const QRect& Fitted, uint32_t DeskColor)
{
  FinishAndDraw(FSmall, Target, Fitted, DeskColor);
}

void DrawBlurredBars(const QImage& Source, QImage& Target, const QRect& Fitted, uint32_t DeskColor)
{
  if (Source.isNull())
    return;
  QImage Small = NewSmall(Target.size(), SmallFormat(Source.format(), Source.hasAlphaChannel()));
  DrawScaled(Source, Small, CoverRect(Source.size(), Small.size()));
  FinishAndDraw(Small, Target, Fitted, DeskColor);
}
