#pragma once
// The format readers behind LoadPictureFile. Each returns false on any failure and never lets a
// decoder's error escape. The readers of formats a build may lack (PictureFormats.h) exist only
// in builds that have their library.

#include "engine/PictureLoader.h"

#include <cstdio>

bool ReadJpegFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted);
TStreamResult StreamJpegFile(std::FILE* File, TRowReceiver& Receiver, const TDecodeSize& Wanted);
bool ReadPngFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info);
TStreamResult StreamPngFile(std::FILE* File, TRowReceiver& Receiver);
bool ReadGifFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info);
bool ReadBmpFile(const std::string& FileName, QImage& Bitmap, TPictureInfo& Info);

// Each of these: the whole picture, upright, reduced towards Wanted where the format allows it
// (an SVG is drawn at the wanted size, larger than its own if need be); and the upright size
// from the header alone, without decoding the picture.
bool ReadWebPFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted);
bool ReadWebPSize(std::FILE* File, QSize& Size);
bool ReadHeifFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted);
bool ReadHeifSize(std::FILE* File, QSize& Size);
bool ReadJxlFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted);
bool ReadJxlSize(std::FILE* File, QSize& Size);
bool ReadTiffFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted);
bool ReadTiffSize(std::FILE* File, QSize& Size);
bool ReadSvgFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted);
bool ReadSvgSize(std::FILE* File, QSize& Size);
