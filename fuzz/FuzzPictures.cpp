#include "FuzzPictures.h"

#include "FuzzSupport.h"
#include "engine/PictureLimits.h"
#include "engine/PictureLoader.h"
#include "engine/Resampler.h"

#include <QRect>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {
uint32_t Le16(const uint8_t* P)
{
  return P[0] | (P[1] << 8);
}

uint32_t Le32(const uint8_t* P)
{
  return Le16(P) | (Le16(P + 2) << 16);
}

uint32_t Be16(const uint8_t* P)
{
  return (P[0] << 8) | P[1];
}

uint32_t Be32(const uint8_t* P)
{
  return (Be16(P) << 16) | Be16(P + 2);
}

// Sides beyond 2^31 (a PNG may declare 2^32 - 1) count as 2^31, so that the product fits.
int64_t Area(int64_t W, int64_t H)
{
  constexpr int64_t Most = int64_t{1} << 31;
  return std::min(std::max(W, -W), Most) * std::min(std::max(H, -H), Most);
}

int64_t BmpPixels(const uint8_t* D, size_t Size)
{
  if (Size < 26)
    return -1;
  if (Le32(D + 14) == 12)
    return Area(Le16(D + 18), Le16(D + 20));
  return Area(static_cast<int32_t>(Le32(D + 18)), static_cast<int32_t>(Le32(D + 22)));
}

int64_t PngPixels(const uint8_t* D, size_t Size)
{
  return Size < 24 ? -1 : Area(Be32(D + 16), Be32(D + 20));
}

// The largest frame size found in the start-of-frame segments before the first scan.
int64_t JpegPixels(const uint8_t* D, size_t Size)
{
  int64_t Most = -1;
  size_t P = 2;
  while (P + 4 <= Size) {
    // Like libjpeg, bytes between segments are passed over up to the next marker.
    if (D[P] != 0xFF) {
      ++P;
      continue;
    }
    const uint8_t Marker = D[P + 1];
    if (Marker == 0xFF || Marker == 0x00) {
      ++P;
      continue;
    }
    if (Marker == 0xDA)
      break;
    const bool Frame =
        Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
    if (Frame && P + 9 <= Size)
      Most = std::max(Most, Area(Be16(D + P + 7), Be16(D + P + 5)));
    P += 2 + Be16(D + P + 2);
  }
  return Most;
}

// The larger of the screen and the first frame together with its offset.
int64_t GifPixels(const uint8_t* D, size_t Size)
{
  if (Size < 13)
    return -1;
  int64_t Most = Area(Le16(D + 6), Le16(D + 8));
  size_t P = 13;
  if (D[10] & 0x80)
    P += 3u << ((D[10] & 7) + 1);
  while (P < Size) {
    if (D[P] == 0x2C) {
      if (P + 9 <= Size)
        Most = std::max(Most,
                        Area(Le16(D + P + 1) + Le16(D + P + 5), Le16(D + P + 3) + Le16(D + P + 7)));
      break;
    }
    if (D[P] != 0x21 || P + 2 >= Size)
      break;
    P += 2; // extension introducer and label, then sub-blocks up to an empty one
    while (P < Size && D[P] != 0)
      P += 1 + D[P];
    ++P;
  }
  return Most;
}

uint64_t Le64(const uint8_t* P)
{
  return Le32(P) | (uint64_t(Le32(P + 4)) << 32);
}

uint64_t Be64(const uint8_t* P)
{
  return (uint64_t(Be32(P)) << 32) | Be32(P + 4);
}

// The canvas of an extended file, else the size in the lossless or lossy bitstream header; the
// RIFF wrapper and the chunk header are optional, as they are to libwebp.
int64_t WebPPixels(const uint8_t* D, size_t Size)
{
  const auto Is = [&](size_t At, const char* Tag) {
    return At + 4 <= Size && std::equal(Tag, Tag + 4, D + At);
  };
  size_t P = Is(0, "RIFF") && Is(8, "WEBP") ? 12 : 0;
  const auto Le24 = [D](size_t At) { return Le16(D + At) | (uint32_t(D[At + 2]) << 16); };
  if (Is(P, "VP8X"))
    return P + 18 <= Size ? Area(Le24(P + 12) + 1, Le24(P + 15) + 1) : -1;
  if (Is(P, "VP8L") || Is(P, "VP8 "))
    P += 8;
  if (P + 5 <= Size && D[P] == 0x2F) {
    const uint32_t Bits = Le32(D + P + 1);
    return Area((Bits & 0x3FFF) + 1, ((Bits >> 14) & 0x3FFF) + 1);
  }
  if (P + 10 <= Size && D[P + 3] == 0x9D && D[P + 4] == 0x01 && D[P + 5] == 0x2A)
    return Area(Le16(D + P + 6) & 0x3FFF, Le16(D + P + 8) & 0x3FFF);
  return -1;
}

// ImageWidth and ImageLength of the first directory, classic or BigTIFF, in either byte order.
int64_t TiffPixels(const uint8_t* D, size_t Size)
{
  if (Size < 16 || !((D[0] == 'I' && D[1] == 'I') || (D[0] == 'M' && D[1] == 'M')))
    return -1;
  const bool Be = D[0] == 'M';
  const auto U16 = [&](size_t At) { return Be ? Be16(D + At) : Le16(D + At); };
  const auto U32 = [&](size_t At) { return Be ? Be32(D + At) : Le32(D + At); };
  const auto U64 = [&](size_t At) { return Be ? Be64(D + At) : Le64(D + At); };
  const bool Big = U16(2) == 43;
  if (!Big && U16(2) != 42)
    return -1;
  const uint64_t Ifd = Big ? U64(8) : U32(4);
  const size_t CountBytes = Big ? 8 : 2, EntryBytes = Big ? 20 : 12;
  if (Ifd > Size || Size - Ifd < CountBytes)
    return -1;
  const uint64_t Count = Big ? U64(size_t(Ifd)) : U16(size_t(Ifd));
  int64_t Sides[2] = {-1, -1};
  for (uint64_t I = 0; I < Count; ++I) {
    const uint64_t At = Ifd + CountBytes + I * EntryBytes;
    if (At > Size || Size - At < EntryBytes)
      break;
    const uint32_t Tag = U16(size_t(At)), Type = U16(size_t(At) + 2);
    const size_t Value = size_t(At) + (Big ? 12 : 8);
    if ((Tag != 256 && Tag != 257) || Sides[Tag - 256] >= 0)
      continue; // libtiff keeps the first of a repeated tag
    if (Type == 3)
      Sides[Tag - 256] = U16(Value);
    else if (Type == 4)
      Sides[Tag - 256] = U32(Value);
    else if (Type == 16 && Big)
      Sides[Tag - 256] = int64_t(std::min<uint64_t>(U64(Value), uint64_t(1) << 62));
  }
  return Sides[0] < 0 || Sides[1] < 0 ? -1 : Area(Sides[0], Sides[1]);
}

// The largest size an 'ispe' (image spatial extent) property declares, found by a scan for its
// type: the primary picture, its tiles and its alpha plane each have one.
int64_t HeifPixels(const uint8_t* D, size_t Size)
{
  int64_t Most = -1;
  for (size_t P = 4; P + 16 <= Size; ++P)
    if (D[P] == 'i' && D[P + 1] == 's' && D[P + 2] == 'p' && D[P + 3] == 'e')
      Most = std::max(Most, Area(Be32(D + P + 8), Be32(D + P + 12)));
  return Most;
}

// Bits of a JPEG XL codestream, from the lowest bit of each byte up; zeros past the end.
class TJxlBits {
public:
  TJxlBits(const uint8_t* D, size_t Size) : FData(D), FSize(Size) {}
  uint32_t Get(int Count)
  {
    uint32_t V = 0;
    for (int I = 0; I < Count; ++I, ++FBit)
      if (FBit / 8 < FSize)
        V |= uint32_t(FData[FBit / 8] >> (FBit % 8) & 1) << I;
    return V;
  }
  bool Ended() const { return FBit > FSize * 8; }

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FBit = 0;
};

// The codestream's SizeHeader: the signature, then the height, a ratio and perhaps the width.
int64_t JxlCodestreamPixels(const uint8_t* D, size_t Size)
{
  if (Size < 2 || D[0] != 0xFF || D[1] != 0x0A)
    return -1;
  TJxlBits B(D + 2, Size - 2);
  static const int Bits[4] = {9, 13, 18, 30};
  const bool Small = B.Get(1) != 0;
  const auto Side = [&B, Small]() -> int64_t {
    return Small ? (int64_t{B.Get(5)} + 1) * 8 : int64_t{B.Get(Bits[B.Get(2)])} + 1;
  };
  const int64_t H = Side();
  const uint32_t Ratio = B.Get(3);
  static const int Num[8] = {0, 1, 12, 4, 3, 16, 5, 2};
  static const int Den[8] = {1, 1, 10, 3, 2, 9, 4, 1};
  const int64_t W = Ratio == 0 ? Side() : H * Num[Ratio] / Den[Ratio];
  return B.Ended() ? -1 : Area(W, H);
}

// A bare codestream, or the container's first codestream box ('jxlc' whole, 'jxlp' a part
// after its index).
int64_t JxlPixels(const uint8_t* D, size_t Size)
{
  static const uint8_t Signature[12] = {0, 0, 0, 12, 'J', 'X', 'L', ' ', 13, 10, 0x87, 10};
  if (Size < 12 || std::memcmp(D, Signature, 12) != 0)
    return JxlCodestreamPixels(D, Size);
  size_t P = 12;
  while (P + 8 <= Size) {
    uint64_t Length = Be32(D + P);
    size_t Header = 8;
    if (Length == 1 && P + 16 <= Size) {
      Length = (uint64_t{Be32(D + P + 8)} << 32) | Be32(D + P + 12);
      Header = 16;
    }
    const uint8_t* Type = D + P + 4;
    if (std::memcmp(Type, "jxlc", 4) == 0)
      return JxlCodestreamPixels(D + P + Header, Size - P - Header);
    if (std::memcmp(Type, "jxlp", 4) == 0)
      return P + Header + 4 <= Size ? JxlCodestreamPixels(D + P + Header + 4, Size - P - Header - 4)
                                    : -1;
    if (Length < Header || Length > Size - P)
      return -1; // the rest of the file, or beyond it, with no codestream before
    P += size_t(Length);
  }
  return -1;
}

const char* ExtensionOf(TPictureKind Kind)
{
  switch (Kind) {
  case TPictureKind::Bmp:
    return "bmp";
  case TPictureKind::Jpeg:
    return "jpg";
  case TPictureKind::Png:
    return "png";
  case TPictureKind::Gif:
    return "gif";
  case TPictureKind::WebP:
    return "webp";
  case TPictureKind::Heif:
    return "heic"; // libheif tells HEIC from AVIF by the content
  case TPictureKind::Jxl:
    return "jxl";
  case TPictureKind::Tiff:
    return "tif";
  case TPictureKind::Svg:
    return "svg";
  }
  return "";
}

bool KnownFormat(QImage::Format F)
{
  return F == QImage::Format_RGB888 || F == QImage::Format_RGB32 || F == QImage::Format_ARGB32 ||
         F == QImage::Format_RGB555 || F == QImage::Format_RGB16;
}

void CheckLoaded(const QImage& Image, const TPictureInfo& Info)
{
  FUZZ_CHECK(!Image.isNull() && KnownFormat(Image.format()));
  // Only what is decoded is bounded: a JPEG may be larger when it is decoded reduced.
  FUZZ_CHECK(AcceptablePictureSize(Image.width(), Image.height()));
  FUZZ_CHECK(!Info.FullSize.isEmpty());
  FUZZ_CHECK(Image.width() <= Info.FullSize.width() && Image.height() <= Info.FullSize.height());
}

// Whole, at full size; the formats decoded at any size also reduced by a factor the input's last
// byte chooses.
void LoadWhole(const std::string& Path, TPictureKind Kind, const uint8_t* Data, size_t Size)
{
  QImage Image;
  TPictureInfo Info;
  if (LoadPictureFile(Path, Image, &Info)) {
    CheckLoaded(Image, Info);
    FUZZ_CHECK(Image.size() == Info.FullSize);
  } else {
    FUZZ_CHECK(Image.isNull());
  }
  const bool Reducible =
      Kind == TPictureKind::Jpeg || Kind == TPictureKind::WebP || Kind == TPictureKind::Tiff;
  if (!Reducible || Size == 0)
    return;
  const int Divisor = 2 + Data[Size - 1] % 15;
  QSize Wanted;
  const auto Reduce = [&](const QSize& Full) {
    Wanted = QSize(std::max(1, Full.width() / Divisor), std::max(1, Full.height() / Divisor));
    return Wanted;
  };
  QImage Reduced;
  if (LoadPictureFile(Path, Reduced, &Info, Reduce)) {
    CheckLoaded(Reduced, Info);
    FUZZ_CHECK(Reduced.width() >= Wanted.width() && Reduced.height() >= Wanted.height());
  }
}

// A vector picture is drawn at the size asked for, not at its own: asked for a small one, as a
// whole desktop would only measure the fuzzer's memory.
void DrawVector(const std::string& Path, const uint8_t* Data, size_t Size)
{
  const int Byte = Size == 0 ? 0 : Data[Size - 1];
  const QSize Want(8 + Byte % 120, 8 + Byte * 7 % 90);
  QSize Asked;
  const auto Wanted = [&](const QSize& Full) {
    Asked = CoveringSize(Full, Want, true);
    return Want;
  };
  QImage Image;
  TPictureInfo Info;
  if (!LoadPictureFile(Path, Image, &Info, Wanted)) {
    FUZZ_CHECK(Image.isNull());
    return;
  }
  FUZZ_CHECK(!Image.isNull() && KnownFormat(Image.format()) && !Info.FullSize.isEmpty());
  FUZZ_CHECK(AcceptablePictureBuffer(Image.width(), Image.height(), 4));
  // The size that covers the one asked for, unless the budget made it smaller.
  FUZZ_CHECK(Image.size() == Asked || Image.width() < Asked.width());
}

// Feeds the rows into a scaler onto a small target, as composition does, checking that they
// come in order and all of them.
class TScalerReceiver : public TRowReceiver {
public:
  explicit TScalerReceiver(const QRect& Rect) : FRect(Rect) {}

  bool Begin(const TPictureInfo& Info, const QSize& Decoded, QImage::Format Format) override
  {
    FUZZ_CHECK(!FBegun);
    FBegun = true;
    FUZZ_CHECK(!Info.FullSize.isEmpty());
    FUZZ_CHECK(AcceptablePictureSize(Decoded.width(), Decoded.height()));
    int Channels = 0;
    if (Format == QImage::Format_RGB888)
      Channels = 3;
    else if (Format == QImage::Format_RGB32 || Format == QImage::Format_ARGB32_Premultiplied)
      Channels = 4;
    else
      return false;
    FDecoded = Decoded;
    FTarget = QImage(64, 48, Format);
    FTarget.fill(Qt::gray);
    FScaler =
        std::make_unique<TRowScaler>(Decoded.width(), Decoded.height(), FTarget, FRect, Channels);
    return true;
  }

  void Row(const uchar* Pixels, int Y) override
  {
    FUZZ_CHECK(FScaler && Y == FRows && Y < FDecoded.height());
    ++FRows;
    FScaler->PushRow(Pixels, Y);
  }

  bool Complete() const { return FBegun && FRows == FDecoded.height(); }

private:
  QRect FRect;
  bool FBegun = false;
  QSize FDecoded;
  int FRows = 0;
  QImage FTarget;
  std::unique_ptr<TRowScaler> FScaler;
};

void Stream(const std::string& Path, const uint8_t* Data, size_t Size)
{
  // Placed within, across the edges of, and over the whole of the target.
  static const QRect Rects[] = {QRect(10, 5, 30, 20), QRect(-20, -10, 100, 70),
                                QRect(0, 0, 64, 48)};
  const QRect Rect = Rects[Size == 0 ? 0 : Data[Size / 2] % 3];
  TScalerReceiver Receiver(Rect);
  const auto Wanted = [&Rect](const QSize&) { return Rect.size(); };
  if (StreamPictureFile(Path, Receiver, Wanted) == TStreamResult::Done)
    FUZZ_CHECK(Receiver.Complete());
}
} // namespace

int64_t DeclaredPixels(TPictureKind Kind, const uint8_t* Data, size_t Size)
{
  switch (Kind) {
  case TPictureKind::Bmp:
    return BmpPixels(Data, Size);
  case TPictureKind::Jpeg:
    return JpegPixels(Data, Size);
  case TPictureKind::Png:
    return PngPixels(Data, Size);
  case TPictureKind::Gif:
    return GifPixels(Data, Size);
  case TPictureKind::WebP:
    return WebPPixels(Data, Size);
  case TPictureKind::Tiff:
    return TiffPixels(Data, Size);
  case TPictureKind::Heif:
    return HeifPixels(Data, Size);
  case TPictureKind::Jxl:
    return JxlPixels(Data, Size);
  case TPictureKind::Svg:
    return -1;
  }
  return -1;
}

void FuzzPicture(TPictureKind Kind, const uint8_t* Data, size_t Size)
{
  if (DeclaredPixels(Kind, Data, Size) > FuzzPixelCap)
    return;
  const std::string Path = InputFile(Data, Size, ExtensionOf(Kind));
  if (Kind == TPictureKind::Svg) {
    DrawVector(Path, Data, Size);
    return;
  }
  LoadWhole(Path, Kind, Data, Size);
  if (Kind == TPictureKind::Jpeg || Kind == TPictureKind::Png)
    Stream(Path, Data, Size);
}
