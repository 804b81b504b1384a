/*
 * Turns a file name into a picture, a stream of rows or just a size, choosing the reader by the
 * extension and not by the file's content. Files are opened here and lent to the reader, except
 * for BMP, whose reader takes the name. Formats that need an optional library go through a pair of
 * function pointers, null where there is no reader, so callers test the pointer before using it.
 */
#include "engine/PictureLoader.h"

#include "engine/PictureFormats.h"
#include "engine/PictureReaders.h"
#include "platform/RegularFile.h"

#include <cstdio>

TStreamResult StreamPictureFile(const std::string& FileName, TRowReceiver& Receiver,
                                const TDecodeSize& Wanted)
{
  // An unknown extension gives -1 and ends as NotStreamable, not Failed; LoadPictureFile then
  // turns it down.
  const int Format = PictureFormatOf(FileName);
  if (Format != pfJpeg && Format != pfPng)
    return TStreamResult::NotStreamable;
  const TFileHandle File = OpenRegularFile(FileName);
  if (!File)
    return TStreamResult::Failed;
  // PNG takes no Wanted: its rows come at full size only.
  return Format == pfJpeg ? StreamJpegFile(File.get(), Receiver, Wanted)
                          : StreamPngFile(File.get(), Receiver);
}

namespace {
struct TLibraryReaders {
  bool (*Read)(std::FILE*, QImage&, TPictureInfo&, const TDecodeSize&) = nullptr;
  bool (*Size)(std::FILE*, QSize&) = nullptr;
};

// The readers of the formats a build may lack, where this build has them.
TLibraryReaders LibraryReaders(int Format)
{
  switch (Format) {
#if WENDELO_HAS_WEBP
  case pfWebP:
    return {ReadWebPFile, ReadWebPSize};
#endif
#if WENDELO_HAS_HEIF
  case pfHeic:
  case pfAvif:
    return {ReadHeifFile, ReadHeifSize};
#endif
#if WENDELO_HAS_JXL
  case pfJpegXl:
    return {ReadJxlFile, ReadJxlSize};
#endif
#if WENDELO_HAS_TIFF
  case pfTiff:
    return {ReadTiffFile, ReadTiffSize};
#endif
#if WENDELO_HAS_SVG
  case pfSvg:
    return {ReadSvgFile, ReadSvgSize};
#endif
  // JPEG, PNG, GIF, BMP and -1 land here too, which is why ReadPictureSize is false for them.
  default:
    return {};
  }
}

bool ReadOpened(int Format, std::FILE* File, QImage& Result, TPictureInfo& I,
                const TDecodeSize& Wanted)
{
  switch (Format) {
  case pfJpeg:
    return ReadJpegFile(File, Result, I, Wanted);
  case pfPng:
    return ReadPngFile(File, Result, I);
  case pfGif:
    return ReadGifFile(File, Result, I);
  default: {
    const TLibraryReaders Readers = LibraryReaders(Format);
    return Readers.Read && Readers.Read(File, Result, I, Wanted);
  }
  }
}
} // namespace

bool LoadPictureFile(const std::string& FileName, QImage& Bitmap, TPictureInfo* Info,
                     const TDecodeSize& Wanted)
{
  const int Format = PictureFormatOf(FileName);
  if (Format < 0)
    return false;
  TPictureInfo Local;
  TPictureInfo& I = Info ? *Info : Local;
  // Cleared so that a reused Info keeps nothing of an earlier picture.
  I = {};
  QImage Result;
  bool Ok = false;
  if (Format == pfBmp) {
    Ok = ReadBmpFile(FileName, Result, I);
  } else {
    const TFileHandle File = OpenRegularFile(FileName);
    if (!File)
      return false;
    Ok = ReadOpened(Format, File.get(), Result, I, Wanted);
  }
  if (!Ok || Result.isNull())
    return false;
  // Reached on success only, so a failed load leaves the caller's Bitmap as it was.
  Bitmap = std::move(Result);
  return true;
}

bool ReadPictureSize(const std::string& FileName, QSize& Size)
{
  const auto Reader = LibraryReaders(PictureFormatOf(FileName)).Size;
  if (!Reader)
    return false;
  const TFileHandle File = OpenRegularFile(FileName);
  return File && Reader(File.get(), Size) && !Size.isEmpty();
}
