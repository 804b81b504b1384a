#pragma once
// The format readers behind LoadPictureFile. Each returns false on any failure and never lets a
// decoder's error escape.

#include "engine/PictureLoader.h"

#include <cstdio>

bool ReadJpegFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted);
TStreamResult StreamJpegFile(std::FILE* File, TRowReceiver& Receiver, const TDecodeSize& Wanted);
bool ReadPngFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info);
TStreamResult StreamPngFile(std::FILE* File, TRowReceiver& Receiver);
bool ReadGifFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info);
bool ReadBmpFile(const std::string& FileName, QImage& Bitmap, TPictureInfo& Info);
