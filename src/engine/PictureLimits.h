#pragma once
// Bounds every picture reader checks before it allocates: a damaged header must not make the
// program reserve gigabytes.

#include <cstdint>

inline constexpr int64_t MaxPicturePixels = 256'000'000;

inline bool AcceptablePictureSize(int64_t Width, int64_t Height)
{
  return Width > 0 && Height > 0 && Width <= MaxPicturePixels && Height <= MaxPicturePixels &&
         Width * Height <= MaxPicturePixels;
}
