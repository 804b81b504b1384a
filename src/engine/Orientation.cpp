/*
 * Finds the orientation number in raw TIFF bytes and mirrors or turns a picture by it, leaving it
 * alone for 1 and for numbers outside 1 to 8.
 */
#include "engine/Orientation.h"

#include <QTransform>

namespace {
// Shifts each byte by its place, so the host's byte order plays no part: 12 01 without Motorola
// gives 0x0112.
uint32_t TiffValue(const uint8_t* P, bool Motorola, int Bytes)
{
  uint32_t V = 0;
  for (int i = 0; i < Bytes; ++i)
    V |= uint32_t(P[Motorola ? i : Bytes - 1 - i]) << (8 * (Bytes - 1 - i));
  return V;
}
} // namespace

bool Transposed(int Orientation)
{
  return Orientation >= 5 && Orientation <= 8;
}

QImage Upright(const QImage& Img, int Orientation)
{
  switch (Orientation) {
  case 2:
    return Img.mirrored(true, false);
  case 3:
    return Img.transformed(QTransform().rotate(180));
  case 4:
    return Img.mirrored(false, true);
  case 5:
    // The order matters: mirroring before this turn would give case 7.
    return Img.transformed(QTransform().rotate(90)).mirrored(true, false);
  case 6:
    return Img.transformed(QTransform().rotate(90));
  case 7:
    return Img.transformed(QTransform().rotate(270)).mirrored(true, false);
  case 8:
    return Img.transformed(QTransform().rotate(270));
  default:
    return Img;
  }
}

int TiffOrientation(const uint8_t* T, size_t Len)
{
  if (Len < 8)
    return 1;
  const bool Motorola = T[0] == 'M' && T[1] == 'M';
  if (!Motorola && !(T[0] == 'I' && T[1] == 'I'))
    return 1;
  const size_t Ifd = TiffValue(T + 4, Motorola, 4);
  // The subtraction cannot wrap after the first test, where Ifd + 2 could with a 32-bit size_t.
  if (Ifd > Len || Len - Ifd < 2)
    return 1;
  const size_t Count = TiffValue(T + Ifd, Motorola, 2);
  for (size_t i = 0; i < Count && Ifd + 2 + 12 * (i + 1) <= Len; ++i) {
    const uint8_t* E = T + Ifd + 2 + 12 * i;
    if (TiffValue(E, Motorola, 2) == 0x0112 && TiffValue(E + 2, Motorola, 2) == 3) {
      // A two-byte value sits at the front of the four-byte field in either byte order.
      const auto V = static_cast<int>(TiffValue(E + 8, Motorola, 2));
      return V >= 1 && V <= 8 ? V : 1;
    }
  }
  return 1;
}
