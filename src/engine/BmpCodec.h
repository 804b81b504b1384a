#pragma once
// The Windows bitmap file format: a reader for the common variants and a writer of the standard
// uncompressed file.

#include <QImage>
#include <cstddef>
#include <string>

// Decodes a whole BMP file held in memory: 1, 4, 8 (also RLE4/RLE8), 16, 24 and 32 bits per
// pixel, bit-field masks, bottom-up and top-down rows, core, info, V4 and V5 headers. Paletted
// pictures come out at 24 bits (RGB888); 16 bits as RGB555 or RGB16, 24 as RGB888, 32 as RGB32
// (ARGB32 when the masks carry alpha). False, with Image untouched, on anything damaged.
bool ReadBmp(const unsigned char* Data, size_t Size, QImage& Image);

// The file bytes of Image: file header, 40-byte info header, bit-field masks for 5-6-5 pixels,
// colour table for 1, 4 and 8 bits, bottom-up rows padded to 4 bytes. BitsPerPixel 0 keeps the
// image's own depth (RGB888: 24, RGB32/ARGB32: 32, RGB555/RGB16: 16, Indexed8: 8, Mono: 1,
// anything else 24). Empty when the image cannot be written at that depth.
std::string WriteBmp(const QImage& Image, int BitsPerPixel = 0);

// Writes the same file at the image's own depth, a slice of rows at a time, into a temporary
// file beside FileName that replaces it only once complete and flushed to disk. False on any
// failure; the old file is then untouched.
bool SaveBmpFile(const QImage& Image, const std::string& FileName);
