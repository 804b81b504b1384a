#pragma once
// Decodes picture files, choosing the reader by the file's extension (PictureFormats.h): JPEG
// (libjpeg-turbo), PNG (libpng), GIF (giflib, first frame), BMP (our own codec), WebP (libwebp,
// first frame), HEIC and AVIF (libheif), JPEG XL (libjxl), TIFF (libtiff, first page) and SVG
// (Qt SVG, no external references).

#include <QImage>
#include <QSize>
#include <functional>
#include <string>

struct TPictureInfo {
  QSize FullSize;        // upright size at full scale, before any reduction while decoding
  bool Paletted = false; // the file stores palette indices (its target is composed at 24 bits)
};

// Given the upright full size, the least size the decoded picture must keep; readers that can
// decode at a reduced size (JPEG) stay at or above it in both directions. Without it, and when
// it answers the full size or more, the picture is decoded at full size. A picture that would then
// pass the memory budget (PictureLimits.h) comes out smaller still where its format can be decoded
// reduced (JPEG, WebP, TIFF, SVG); other pictures fail. An SVG is drawn at the wanted size, which
// may be larger than its own.
using TDecodeSize = std::function<QSize(const QSize& FullSize)>;

// Takes a picture row by row, top to bottom, as a reader decodes it.
class TRowReceiver {
public:
  virtual ~TRowReceiver() = default;
  // Called once, before any row, with the full and the decoded size; false declines the rows
  // (the reader then stops and reports TStreamResult::Declined).
  virtual bool Begin(const TPictureInfo& Info, const QSize& Decoded, QImage::Format Format) = 0;
  // Row Y of the decoded picture, in the format given to Begin.
  virtual void Row(const uchar* Pixels, int Y) = 0;
};

enum class TStreamResult { Done, Failed, Declined, NotStreamable };

// Hands the rows of a picture to Receiver without holding the whole picture, where the reader
// can (JPEG that needs no turning, in RGB888; PNG that is not interlaced, in RGB888 or, when
// transparent, ARGB32). NotStreamable
// and Declined leave the caller to use LoadPictureFile; Failed is a picture that does not load.
TStreamResult StreamPictureFile(const std::string& FileName, TRowReceiver& Receiver,
                                const TDecodeSize& Wanted);

// The decoded picture, turned upright (EXIF orientation), as RGB888, RGB32, ARGB32, RGB555 or
// RGB16. False on any failure: unknown extension, unreadable, damaged, or larger than the
// pixel limit.
bool LoadPictureFile(const std::string& FileName, QImage& Bitmap, TPictureInfo* Info = nullptr,
                     const TDecodeSize& Wanted = {});

// The upright size from the header alone, for the formats whose readers can tell it so (WebP,
// HEIC, AVIF, JPEG XL, TIFF, SVG); false for the others and for a file that gives none.
bool ReadPictureSize(const std::string& FileName, QSize& Size);
