#pragma once
// Bounds every picture reader checks before it allocates: a damaged or hostile header must not
// make the program reserve gigabytes.

#include <QSize>
#include <algorithm>
#include <cmath>
#include <cstdint>

inline constexpr int64_t MaxPicturePixels = 256'000'000;

// The most one decoded picture may take in memory. A whole composition holds at most one such
// picture (or a file mapped beside it), the desktop bitmap and a desktop-sized work area, which
// keeps it within a few hundred megabytes at 3840 x 2160. Readers that hand their rows on as
// they decode are not bound by it; pictures that must be held whole above it do not load.
inline constexpr int64_t MaxPictureBytes = int64_t(80) << 20;

inline bool AcceptablePictureSize(int64_t Width, int64_t Height)
{
  return Width > 0 && Height > 0 && Width <= MaxPicturePixels && Height <= MaxPicturePixels &&
         Width * Height <= MaxPicturePixels;
}

// Whether a picture of that size, held whole with BytesPerPixel per pixel in rows padded to
// 4 bytes (the QImage layout), stays within the budget.
inline bool AcceptablePictureBuffer(int64_t Width, int64_t Height, int BytesPerPixel)
{
  return AcceptablePictureSize(Width, Height) &&
         (Width * BytesPerPixel + 3) / 4 * 4 * Height <= MaxPictureBytes;
}

// The least size of Full's shape that covers Want in both directions, for readers that can
// decode at any size; never above Full unless MayEnlarge (a vector picture). An empty Want
// answers Full.
inline QSize CoveringSize(const QSize& Full, const QSize& Want, bool MayEnlarge = false)
{
  if (Full.isEmpty() || Want.isEmpty())
    return Full;
  double Scale =
      std::max(double(Want.width()) / Full.width(), double(Want.height()) / Full.height());
  if (!MayEnlarge)
    Scale = std::min(Scale, 1.0);
  // Rounded up, so that the size never falls a pixel short of Want.
  const auto Side = [Scale](int V) {
    return int(std::clamp(std::ceil(V * Scale - 1e-9), 1.0, double(MaxPicturePixels)));
  };
  return QSize(Side(Full.width()), Side(Full.height()));
}

// Size reduced, keeping its shape, until a picture of it held whole stays within the budget;
// empty when even a pixel-high one would not.
inline QSize SizeWithinBudget(QSize Size, int BytesPerPixel)
{
  if (Size.isEmpty())
    return {};
  for (int Step = 0;
       Step < 64 && !AcceptablePictureBuffer(Size.width(), Size.height(), BytesPerPixel); ++Step) {
    const double Area = double(Size.width()) * Size.height() * BytesPerPixel;
    const double Scale = std::sqrt(double(MaxPictureBytes) / Area) * 0.99;
    Size = QSize(std::max(1, int(Size.width() * std::min(Scale, 0.99))),
                 std::max(1, int(Size.height() * std::min(Scale, 0.99))));
  }
  return AcceptablePictureBuffer(Size.width(), Size.height(), BytesPerPixel) ? Size : QSize();
}
