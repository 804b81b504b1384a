#pragma once
// Bounds every picture reader checks before it allocates: a damaged or hostile header must not
// make the program reserve gigabytes.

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
