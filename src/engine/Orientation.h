#pragma once
// The eight orientations of the Exif and TIFF Orientation tag (1 upright ... 8), shared by the
// readers of formats that store a picture turned and say how to show it.

#include <QImage>
#include <cstddef>
#include <cstdint>

// Whether showing the picture swaps its width and height (orientations 5 to 8).
bool Transposed(int Orientation);

// The picture as it is to be shown; the same image for orientation 1 or an unknown value.
QImage Upright(const QImage& Img, int Orientation);

// The Orientation tag of the first directory of a TIFF structure (the body of an Exif block after
// its "Exif\0\0" header); 1 when absent, out of range or unreadable.
int TiffOrientation(const uint8_t* Tiff, size_t Size);
