#pragma once
// The checks shared by the picture targets: the whole-picture load and, where the format has
// one, the row stream into the scaler that composition uses.

#include <cstddef>
#include <cstdint>

enum class TPictureKind { Bmp, Jpeg, Png, Gif, WebP, Heif, Jxl, Tiff, Svg };

// Pictures whose header declares more pixels are skipped: the readers accept sizes up to
// their own limit, and a few bytes declaring that many pixels would only measure the fuzzer's
// memory limit and slow it to a crawl.
inline constexpr int64_t FuzzPixelCap = int64_t{1} << 22;

// The pixels the header declares, as a reader would find them; -1 when no size is found.
int64_t DeclaredPixels(TPictureKind Kind, const uint8_t* Data, size_t Size);

// Loads the picture whole (and, for JPEG, reduced), streams it where the format can, and checks
// what the readers promise of the result.
void FuzzPicture(TPictureKind Kind, const uint8_t* Data, size_t Size);
