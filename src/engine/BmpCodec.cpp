/*
 * Decodes bitmap files held in memory into QImages and writes QImages back as uncompressed bitmap
 * files. Reading runs in two stages: the header is parsed and its offsets checked against the
 * data, then the compression and bit depth choose between the palette, run-length, direct-copy and
 * bit-mask readers. The row readers rely on both stages: offsets, row size and total length are
 * settled before they touch a pixel, so they do no bounds checks of their own. Writing also has
 * two stages: a layout step converts the picture and builds the complete header, then rows are
 * emitted bottom-up, either into one string or in chunks to a file.
 */
#include "engine/BmpCodec.h"

#include "engine/PictureLimits.h"
#include "platform/Class_AtomicFile.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

// The file's numbers are little-endian and may lie at odd addresses, so they are assembled byte by
// byte instead of being read through a wider pointer. The caller makes sure that the bytes exist.
uint32_t U16(const unsigned char* P)
{
  return P[0] | (P[1] << 8);
}
uint32_t U32(const unsigned char* P)
{
  // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 would
  // not fit a signed int.
  return P[0] | (P[1] << 8) | (P[2] << 16) | (uint32_t(P[3]) << 24);
}

// A bit-field of a 16- or 32-bit pixel. Mask bits beyond the pixel are dropped; a field whose
// bits have gaps reads as the span from its lowest to its highest bit; an empty field reads as
// 0, as other decoders do.
struct TMask {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0; // width of the span, 1..32
  // Finds the field's position once, so that Value only masks, shifts and scales for each pixel.
  // For 0x03E0, Shift is 5 and Bits is 5.
  TMask(uint32_t M, int PixelBits) : Mask(PixelBits == 16 ? M & 0xFFFFu : M)
  {
    if (!Mask)
      return;
    Shift = std::countr_zero(Mask);
    Bits = static_cast<int>(std::bit_width(Mask >> Shift));
  }
  // The field scaled to 0..255; fields wider than 8 bits keep their top bits.
  int Value(uint32_t Pixel) const
  {
    if (!Mask)
      return 0;
    const uint32_t V = (Pixel & Mask) >> Shift;
    // Fields of more than 8 bits leave here, which keeps the shift by Bits below from reaching 32
    // and the product by 255 from overflowing.
    if (Bits > 8)
      return static_cast<int>(V >> (Bits - 8));
    const uint32_t Max = (1u << Bits) - 1;
    // Rounded scaling that maps the largest field value to exactly 255. With 5 bits Max is 31: 31
    // gives (7905 + 15) / 31 = 255, and 16 gives (4080 + 15) / 31 = 132.
    return static_cast<int>((V * 255 + Max / 2) / Max);
  }
};

// What the readers need from the file's headers. Width and Height are 64 bits wide so that
// negating the lowest 32-bit height, and multiplying the two, cannot overflow.
struct THeader {
  int64_t Width = 0;
  int64_t Height = 0; // as stored: negative for top-down rows
  int Bits = 0;
  uint32_t Compression = BI_RGB;
  uint32_t ColorsUsed = 0;
  std::array<uint32_t, 4> Masks{}; // red, green, blue, alpha
  size_t PaletteOffset = 0;
  int PaletteEntrySize = 4;
  size_t PixelOffset = 0;
  bool TopDown() const { return Height < 0; }
  int64_t Rows() const { return Height < 0 ? -Height : Height; }
};

// Fills H from the file header and whichever info header follows it, and refuses the file when a
// field it needs would lie outside the data. On false, H may be partly filled and must not be
// used.
bool ParseHeader(const unsigned char* D, size_t Size, THeader& H)
{
  // 26 bytes are the 14-byte file header plus the smallest info header of 12; this also keeps Size
  // - 14 below from wrapping around.
  if (Size < 26 || D[0] != 'B' || D[1] != 'M')
    return false;
  H.PixelOffset = U32(D + 10);
  const uint32_t InfoSize = U32(D + 14);
  if (InfoSize < 12 || InfoSize > Size - 14)
    return false;
  const unsigned char* I = D + 14;
  if (InfoSize == 12) { // core header
    H.Width = U16(I + 4);
    H.Height = U16(I + 6);
    H.Bits = static_cast<int>(U16(I + 10));
    // The palette of a core header stores three bytes per colour, without the fourth padding byte
    // of the later headers.
    H.PaletteEntrySize = 3;
  } else {
    if (InfoSize < 40)
      return false;
    H.Width = static_cast<int32_t>(U32(I + 4));
    // Read as signed, because a negative height marks rows stored from the top down.
    H.Height = static_cast<int32_t>(U32(I + 8));
    H.Bits = static_cast<int>(U16(I + 14));
    H.Compression = U32(I + 16);
    H.ColorsUsed = U32(I + 32);
    // From 52 bytes on, the info header itself contains the three colour masks, and from 56 bytes
    // the alpha mask too.
    if (InfoSize >= 52)
      H.Masks = {U32(I + 40), U32(I + 44), U32(I + 48), InfoSize >= 56 ? U32(I + 52) : 0};
  }
  H.PaletteOffset = 14 + InfoSize;
  // With a 40-byte header the masks follow it instead, so the palette offset moves past them: 54
  // becomes 66 for three masks and 70 for four.
  if (InfoSize == 40 && (H.Compression == BI_BITFIELDS || H.Compression == BI_ALPHABITFIELDS)) {
    const size_t MaskBytes = H.Compression == BI_ALPHABITFIELDS ? 16 : 12;
    if (H.PaletteOffset + MaskBytes > Size)
      return false;
    const unsigned char* M = D + H.PaletteOffset;
    H.Masks = {U32(M), U32(M + 4), U32(M + 8), MaskBytes == 16 ? U32(M + 12) : 0};
    H.PaletteOffset += MaskBytes;
  }
  // Later code subtracts these offsets without checking: ReadPalette takes PixelOffset -
  // PaletteOffset, and Decode takes Size - PixelOffset. Both are unsigned and would wrap to huge
  // values if this order did not hold.
  return AcceptablePictureSize(H.Width, H.Rows()) && H.PixelOffset >= H.PaletteOffset &&
         H.PixelOffset < Size;
}

// Returns 256 entries whatever the file provides, with black for the missing ones, so that any
// index of up to 8 bits can be looked up without a check.
std::vector<QRgb> ReadPalette(const unsigned char* D, const THeader& H)
{
  size_t Count = H.ColorsUsed ? H.ColorsUsed : (size_t(1) << H.Bits);
  Count = std::min<size_t>(Count, 256);
  // The colour count in the file is only a claim; the table cannot extend past the start of the
  // pixels. With 40 bytes between the two and 4-byte entries, 10 colours are read.
  Count = std::min<size_t>(Count, (H.PixelOffset - H.PaletteOffset) / H.PaletteEntrySize);
  std::vector<QRgb> Palette(256, qRgb(0, 0, 0));
  for (size_t i = 0; i < Count; ++i) {
    const unsigned char* E = D + H.PaletteOffset + i * H.PaletteEntrySize;
    Palette[i] = qRgb(E[2], E[1], E[0]);
  }
  return Palette;
}

// Row Y of the picture (top = 0) is stored as file row FileRow.
int64_t FileRow(const THeader& H, int64_t Y)
{
  // In a bottom-up file of 10 rows, picture row 0 is file row 9. The mapping is its own inverse,
  // so DecodeRle also uses it to turn a file row into a picture row.
  return H.TopDown() ? Y : H.Rows() - 1 - Y;
}

void PutRgb(uchar* Out, QRgb C)
{
  Out[0] = static_cast<uchar>(qRed(C));
  Out[1] = static_cast<uchar>(qGreen(C));
  Out[2] = static_cast<uchar>(qBlue(C));
}

// Expands 1-, 4- and 8-bit indices to RGB888. Decode has already checked that Stride times the row
// count fits the data.
QImage ReadPaletted(const unsigned char* D, const THeader& H, size_t Stride)
{
  const int W = static_cast<int>(H.Width), Rows = static_cast<int>(H.Rows());
  const std::vector<QRgb> Palette = ReadPalette(D, H);
  QImage Img(W, Rows, QImage::Format_RGB888);
  if (Img.isNull())
    return Img;
  const int PerByte = 8 / H.Bits, Mask = (1 << H.Bits) - 1;
  for (int Y = 0; Y < Rows; ++Y) {
    const unsigned char* In = D + H.PixelOffset + size_t(FileRow(H, Y)) * Stride;
    uchar* Out = Img.scanLine(Y);
    for (int X = 0; X < W; ++X) {
      // The leftmost pixel occupies the highest bits of its byte. At 4 bits, X = 0 shifts by 4 and
      // X = 1 by 0; at 1 bit, X = 0 shifts by 7.
      const int Shift = 8 - H.Bits * (X % PerByte + 1);
      PutRgb(Out + 3 * X, Palette[(In[X / PerByte] >> Shift) & Mask]);
    }
  }
  return Img;
}

// The run-length encodings, straight into the RGB888 picture; pixels the codes skip keep the
// first palette colour. Runs past a row's end are cut off; a jump past the last row ends the
// picture; data that ends before the picture does is damage.
bool DecodeRle(const unsigned char* D, size_t Size, const THeader& H,
               const std::vector<QRgb>& Palette, QImage& Img)
{
  const int64_t W = H.Width, Rows = H.Rows();
  const bool Four = H.Compression == BI_RLE4;
  size_t P = H.PixelOffset;
  int64_t X = 0, Row = 0; // Row counts file rows
  // Drops pixels outside the picture but still moves X on. This check is what keeps jumps and
  // overlong literal runs from writing outside the image.
  auto Put = [&](int Value) {
    if (X < W && Row < Rows)
      PutRgb(Img.scanLine(static_cast<int>(FileRow(H, Row))) + 3 * X, Palette[Value & 255]);
    ++X;
  };
  // Only end-of-line codes and jumps advance Row; a full row does not wrap into the next one. A
  // file may omit the end-of-picture code if its last row has an end-of-line code.
  while (Row < Rows) {
    if (P + 2 > Size)
      return false;
    const int Count = D[P], Value = D[P + 1];
    P += 2;
    if (Count > 0) {
      // In 4-bit data the value byte holds two indices that alternate, high half first: count 5
      // with value 0x12 gives 1, 2, 1, 2, 1.
      for (int i = 0; i < Count && X < W; ++i)
        Put(Four ? (i % 2 ? Value & 15 : Value >> 4) : Value);
      continue;
    }
    if (Value == 0) { // end of line
      X = 0;
      ++Row;
    } else if (Value == 1) { // end of picture
      return true;
    } else if (Value == 2) { // jump
      if (P + 2 > Size)
        return false;
      X += D[P];
      Row += D[P + 1];
      P += 2;
    } else { // literal run of Value indices, padded to a 16-bit boundary
      // Values 0 to 2 are the codes handled above, so a literal run has at least 3 indices. Five
      // 4-bit indices take 3 bytes, and P then moves by 4 because of the padding.
      const size_t Bytes = Four ? (size_t(Value) + 1) / 2 : size_t(Value);
      if (P + Bytes > Size)
        return false;
      for (int i = 0; i < Value; ++i)
        Put(Four ? (i % 2 ? D[P + i / 2] & 15 : D[P + i / 2] >> 4) : D[P + i]);
      P += Bytes + (Bytes & 1);
    }
  }
  return true;
}

// A few hundred bytes of run-length codes may claim a picture of any size; the claim must be
// in proportion to the data (runs of 255 pixels per two bytes, with room to spare) before the
// picture is allocated.
bool PlausibleRle(const THeader& H, size_t DataSize)
{
  const int64_t Pixels = H.Width * H.Rows();
  // Up to 16,777,216 pixels (4096 x 4096) pass unconditionally. Beyond that each data byte may
  // account for about 256 pixels, so 8192 x 8192 needs at least 262,144 bytes.
  return Pixels <= (int64_t(16) << 20) || Pixels / 256 <= int64_t(DataSize);
}

// Run-length rows have no fixed size, so Decode's stride check cannot apply here; the size claim
// is tested against the data before allocation, and DecodeRle checks each read itself.
QImage ReadRle(const unsigned char* D, size_t Size, const THeader& H)
{
  if ((H.Compression == BI_RLE8 && H.Bits != 8) || (H.Compression == BI_RLE4 && H.Bits != 4))
    return {};
  if (!PlausibleRle(H, Size - H.PixelOffset))
    return {};
  const std::vector<QRgb> Palette = ReadPalette(D, H);
  QImage Img(static_cast<int>(H.Width), static_cast<int>(H.Rows()), QImage::Format_RGB888);
  if (Img.isNull())
    return {};
  // Has to come before decoding, since line ends and jumps leave pixels unwritten and a new
  // QImage's contents are undefined.
  Img.fill(QColor(Palette[0]));
  if (!DecodeRle(D, Size, H, Palette, Img))
    return {};
  return Img;
}

// Pixels whose layout matches a QImage format row for row.
QImage ReadDirect(const unsigned char* D, const THeader& H, size_t Stride, QImage::Format Fmt,
                  int BytesPerPixel)
{
  const int W = static_cast<int>(H.Width), Rows = static_cast<int>(H.Rows());
  QImage Img(W, Rows, Fmt);
  if (Img.isNull())
    return Img;
  for (int Y = 0; Y < Rows; ++Y) {
    const unsigned char* In = D + H.PixelOffset + size_t(FileRow(H, Y)) * Stride;
    uchar* Out = Img.scanLine(Y);
    // The file stores blue, green, red, while RGB888 holds red first in memory, so this format
    // swaps bytes instead of copying the row.
    if (Fmt == QImage::Format_RGB888) {
      for (int X = 0; X < W; ++X) {
        Out[3 * X] = In[3 * X + 2];
        Out[3 * X + 1] = In[3 * X + 1];
        Out[3 * X + 2] = In[3 * X];
      }
    } else {
      std::memcpy(Out, In, size_t(W) * BytesPerPixel);
    }
    // The fourth byte of such a pixel carries no meaning in the file, whereas RGB32 expects 0xFF
    // there.
    if (Fmt == QImage::Format_RGB32) {
      auto* Px = reinterpret_cast<QRgb*>(Out);
      for (int X = 0; X < W; ++X)
        Px[X] |= 0xFF000000u;
    }
  }
  return Img;
}

// The general path for masks that match no QImage format: each pixel is taken apart and scaled to
// 8 bits per channel. A file without an alpha mask gets opaque pixels.
QImage ReadMasked(const unsigned char* D, const THeader& H, size_t Stride)
{
  const int W = static_cast<int>(H.Width), Rows = static_cast<int>(H.Rows());
  const TMask R(H.Masks[0], H.Bits), G(H.Masks[1], H.Bits), B(H.Masks[2], H.Bits),
      A(H.Masks[3], H.Bits);
  QImage Img(W, Rows, A.Mask ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (Img.isNull())
    return Img;
  for (int Y = 0; Y < Rows; ++Y) {
    const unsigned char* In = D + H.PixelOffset + size_t(FileRow(H, Y)) * Stride;
    auto* Out = reinterpret_cast<QRgb*>(Img.scanLine(Y));
    for (int X = 0; X < W; ++X) {
      const uint32_t Px = H.Bits == 16 ? U16(In + 2 * X) : U32(In + 4 * X);
      Out[X] = qRgba(R.Value(Px), G.Value(Px), B.Value(Px), A.Mask ? A.Value(Px) : 255);
    }
  }
  return Img;
}

// Chooses the plain row copy whenever the masks describe a layout that QImage has as well, and
// falls back to ReadMasked for the rest. Without masks, 16 bits mean 5-5-5 and 32 bits mean RGB32.
QImage ReadTrueColour(const unsigned char* D, const THeader& H, size_t Stride)
{
  const bool Masked = H.Compression == BI_BITFIELDS || H.Compression == BI_ALPHABITFIELDS;
  if (H.Bits == 24)
    return H.Compression == BI_RGB ? ReadDirect(D, H, Stride, QImage::Format_RGB888, 3) : QImage();
  if (H.Bits == 16) {
    if (!Masked ||
        (H.Masks[0] == 0x7C00 && H.Masks[1] == 0x03E0 && H.Masks[2] == 0x001F && !H.Masks[3]))
      return ReadDirect(D, H, Stride, QImage::Format_RGB555, 2);
    if (H.Masks[0] == 0xF800 && H.Masks[1] == 0x07E0 && H.Masks[2] == 0x001F && !H.Masks[3])
      return ReadDirect(D, H, Stride, QImage::Format_RGB16, 2);
    return ReadMasked(D, H, Stride);
  }
  if (!Masked ||
      (H.Masks[0] == 0xFF0000 && H.Masks[1] == 0xFF00 && H.Masks[2] == 0xFF && !H.Masks[3]))
    return ReadDirect(D, H, Stride, QImage::Format_RGB32, 4);
  if (H.Masks[0] == 0xFF0000 && H.Masks[1] == 0xFF00 && H.Masks[2] == 0xFF &&
      H.Masks[3] == 0xFF000000u)
    return ReadDirect(D, H, Stride, QImage::Format_ARGB32, 4);
  return ReadMasked(D, H, Stride);
}

// Bytes a pixel takes in the decoded picture (see ReadTrueColour for the 16-bit layouts).
int DecodedBytesPerPixel(const THeader& H)
{
  // Masked 16-bit pixels count as 4 bytes because ReadMasked expands them to 32 bits. For 5-5-5
  // and 5-6-5 masks, which stay at 2 bytes, this is an upper bound.
  if (H.Bits == 32 ||
      (H.Bits == 16 && (H.Compression == BI_BITFIELDS || H.Compression == BI_ALPHABITFIELDS)))
    return 4;
  return H.Bits == 16 ? 2 : 3;
}

// Settles everything the readers take for granted: the decoded size is accepted before any
// allocation, and compression and depth must go together. A null image stands for every refusal.
QImage Decode(const unsigned char* D, size_t Size, const THeader& H)
{
  if (!AcceptablePictureBuffer(H.Width, H.Rows(), DecodedBytesPerPixel(H)))
    return {};
  if (H.Compression == BI_RLE8 || H.Compression == BI_RLE4)
    return ReadRle(D, Size, H);
  const bool Masked = H.Compression == BI_BITFIELDS || H.Compression == BI_ALPHABITFIELDS;
  if (H.Compression != BI_RGB && !Masked)
    return {};
  if (Masked && (H.Bits != 16 && H.Bits != 32))
    return {};
  // Rows are padded to 4 bytes. Five pixels at 24 bits are 120 bits: (120 + 31) / 32 = 4 words, so
  // 16 bytes for 15 bytes of pixels.
  const size_t Stride = (size_t(H.Width) * H.Bits + 31) / 32 * 4;
  if (Stride * size_t(H.Rows()) > Size - H.PixelOffset)
    return {};
  switch (H.Bits) {
  case 1:
  case 4:
  case 8:
    return ReadPaletted(D, H, Stride);
  case 16:
  case 24:
  case 32:
    return ReadTrueColour(D, H, Stride);
  default:
    return {};
  }
}

// --- writer ---------------------------------------------------------------------------------

void Put16(std::string& S, size_t At, uint32_t V)
{
  S[At] = static_cast<char>(V & 0xFF);
  S[At + 1] = static_cast<char>((V >> 8) & 0xFF);
}
void Put32(std::string& S, size_t At, uint32_t V)
{
  Put16(S, At, V & 0xFFFF);
  Put16(S, At + 2, V >> 16);
}

// The depth used when the caller asks for none. Formats not listed fall to 24 bits, which needs
// neither a palette nor masks.
int NaturalDepth(QImage::Format F)
{
  switch (F) {
  case QImage::Format_RGB32:
  case QImage::Format_ARGB32:
  case QImage::Format_ARGB32_Premultiplied:
    return 32;
  case QImage::Format_RGB555:
  case QImage::Format_RGB16:
    return 16;
  case QImage::Format_Indexed8:
    return 8;
  case QImage::Format_Mono:
  case QImage::Format_MonoLSB:
    return 1;
  default:
    return 24;
  }
}

// The picture in the layout whose rows are written: RGB888, RGB32, RGB555/RGB16 or Indexed8.
QImage WritableForm(const QImage& Image, int Bits)
{
  switch (Bits) {
  case 24:
    return Image.convertToFormat(QImage::Format_RGB888);
  case 32:
    return Image.convertToFormat(QImage::Format_RGB32);
  case 16:
    // 5-6-5 pixels are kept as they are, and Layout then writes masks for them; everything else
    // becomes 5-5-5, which a file without masks means by default.
    return Image.format() == QImage::Format_RGB16 ? Image
                                                  : Image.convertToFormat(QImage::Format_RGB555);
  default: {
    QImage Idx = Image.format() == QImage::Format_Indexed8
                     ? Image
                     : Image.convertToFormat(QImage::Format_Indexed8);
    // Each index must fit in Bits, or WriteRow would spill it into neighbouring pixels. A picture
    // with 200 colours is therefore refused at 4 bits, where 16 is the limit.
    if (Idx.colorCount() > (1 << Bits))
      return {};
    return Idx;
  }
  }
}

// Writes one row in file order without its padding. Out must be zeroed beforehand: the padding is
// left as found, and the palette depths combine their indices into the bytes with OR.
void WriteRow(const QImage& Img, int Y, int Bits, char* Out)
{
  const uchar* In = Img.constScanLine(Y);
  const int W = Img.width();
  if (Bits == 24) {
    for (int X = 0; X < W; ++X) {
      Out[3 * X] = static_cast<char>(In[3 * X + 2]);
      Out[3 * X + 1] = static_cast<char>(In[3 * X + 1]);
      Out[3 * X + 2] = static_cast<char>(In[3 * X]);
    }
  } else if (Bits == 32) {
    const auto* Px = reinterpret_cast<const QRgb*>(In);
    for (int X = 0; X < W; ++X) {
      Out[4 * X] = static_cast<char>(qBlue(Px[X]));
      Out[4 * X + 1] = static_cast<char>(qGreen(Px[X]));
      Out[4 * X + 2] = static_cast<char>(qRed(Px[X]));
      Out[4 * X + 3] = 0;
    }
  } else if (Bits == 16) {
    std::memcpy(Out, In, size_t(W) * 2);
  } else {
    const int PerByte = 8 / Bits;
    for (int X = 0; X < W; ++X)
      Out[X / PerByte] =
          static_cast<char>(Out[X / PerByte] | In[X] << (8 - Bits * (X % PerByte + 1)));
  }
}
// The result of Layout, shared by both writers: the header is ready to write, and Src stays in the
// format that WriteRow expects for Bits.
struct TBmpLayout {
  QImage Src; // in the layout whose rows are written
  int Bits = 0;
  size_t Stride = 0;
  std::string Header; // file header, info header, masks and colour table
};

// Prepares everything but the pixel rows, so that WriteBmp and SaveBmpFile produce the same bytes.
// On false, L may be partly filled.
bool Layout(const QImage& Image, int BitsPerPixel, TBmpLayout& L)
{
  if (Image.isNull())
    return false;
  L.Bits = BitsPerPixel ? BitsPerPixel : NaturalDepth(Image.format());
  if (L.Bits != 1 && L.Bits != 4 && L.Bits != 8 && L.Bits != 16 && L.Bits != 24 && L.Bits != 32)
    return false;
  L.Src = L.Bits == 1 && (Image.format() == QImage::Format_Mono ||
                          Image.format() == QImage::Format_MonoLSB)
              ? Image.convertToFormat(QImage::Format_Indexed8)
              : WritableForm(Image, L.Bits);
  if (L.Src.isNull())
    return false;
  const bool Masks = L.Bits == 16 && L.Src.format() == QImage::Format_RGB16;
  const size_t Colours = L.Bits <= 8 ? size_t(1) << L.Bits : 0;
  // 54 bytes for 24-bit pixels, 66 for 5-6-5 with its three masks, 1078 for 8 bits with 256
  // colours of 4 bytes.
  const size_t HeaderSize = 14 + 40 + (Masks ? 12 : 0) + Colours * 4;
  L.Stride = (size_t(L.Src.width()) * L.Bits + 31) / 32 * 4;
  const size_t Pixels = L.Stride * size_t(L.Src.height());
  std::string& H = L.Header;
  // Fields not set below stay zero on purpose. A zero count of used colours means the full table,
  // which is why the table always has 2 to the power of Bits entries.
  H.assign(HeaderSize, '\0');
  H[0] = 'B';
  H[1] = 'M';
  Put32(H, 2, static_cast<uint32_t>(HeaderSize + Pixels));
  Put32(H, 10, static_cast<uint32_t>(HeaderSize));
  Put32(H, 14, 40);
  Put32(H, 18, static_cast<uint32_t>(L.Src.width()));
  // A positive height declares bottom-up rows; both writers must therefore emit the last picture
  // row first.
  Put32(H, 22, static_cast<uint32_t>(L.Src.height()));
  Put16(H, 26, 1);
  Put16(H, 28, static_cast<uint32_t>(L.Bits));
  Put32(H, 30, Masks ? BI_BITFIELDS : BI_RGB);
  Put32(H, 34, static_cast<uint32_t>(Pixels));
  Put32(H, 38, 3780); // 96 dpi in pixels per metre
  Put32(H, 42, 3780);
  if (Masks) {
    Put32(H, 54, 0xF800);
    Put32(H, 58, 0x07E0);
    Put32(H, 62, 0x001F);
  }
  // A picture with fewer colours than the table leaves the remaining entries black. Masks occur
  // only at 16 bits, so the table can start right after the headers, at 54.
  for (size_t i = 0; i < Colours && int(i) < L.Src.colorCount(); ++i) {
    const QRgb C = L.Src.color(static_cast<int>(i));
    const size_t At = 54 + i * 4;
    H[At] = static_cast<char>(qBlue(C));
    H[At + 1] = static_cast<char>(qGreen(C));
    H[At + 2] = static_cast<char>(qRed(C));
  }
  return true;
}
} // namespace

bool ReadBmp(const unsigned char* Data, size_t Size, QImage& Image)
{
  THeader H;
  if (!Data || !ParseHeader(Data, Size, H))
    return false;
  QImage Result = Decode(Data, Size, H);
  if (Result.isNull())
    return false;
  // Image is assigned only after decoding has succeeded, so a damaged file leaves the caller's
  // picture as it was.
  Image = std::move(Result);
  return true;
}

std::string WriteBmp(const QImage& Image, int BitsPerPixel)
{
  TBmpLayout L;
  if (!Layout(Image, BitsPerPixel, L))
    return {};
  std::string Out = L.Header;
  // The zero fill supplies the row padding and the cleared bytes that WriteRow needs.
  Out.resize(L.Header.size() + L.Stride * size_t(L.Src.height()), '\0');
  for (int Y = 0; Y < L.Src.height(); ++Y)
    WriteRow(L.Src, Y, L.Bits,
             Out.data() + L.Header.size() + size_t(L.Src.height() - 1 - Y) * L.Stride);
  return Out;
}

// Works from the bottom row upwards so that the file is written strictly in sequence. Each failure
// returns before Commit, the step that replaces the old file.
bool SaveBmpFile(const QImage& Image, const std::string& FileName)
{
  TBmpLayout L;
  if (!Layout(Image, 0, L))
    return false;
  TAtomicFile File(FileName);
  if (!File.Open() || !File.Write(L.Header))
    return false;
  // A few hundred kilobytes at a time: the file never has to exist in memory as a whole.
  const int RowsPerChunk = std::max<int>(1, int((256 << 10) / L.Stride));
  std::string Chunk;
  for (int Y = L.Src.height() - 1; Y >= 0;) {
    const int Rows = std::min(RowsPerChunk, Y + 1);
    // Cleared anew for every chunk, because WriteRow would otherwise mix palette indices with
    // those of the previous one. With a Stride of 7680 a chunk has 262144 / 7680 = 34 rows; a row
    // longer than the chunk size still goes out, one at a time.
    Chunk.assign(L.Stride * size_t(Rows), '\0');
    for (int i = 0; i < Rows; ++i)
      WriteRow(L.Src, Y - i, L.Bits, Chunk.data() + size_t(i) * L.Stride);
    if (!File.Write(Chunk))
      return false;
    Y -= Rows;
  }
  return File.Commit(); // flushed, then renamed over the old file
}
