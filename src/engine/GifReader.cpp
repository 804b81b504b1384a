#include "engine/PictureLimits.h"
#include "engine/PictureReaders.h"

#include <algorithm>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace {
struct TGifCloser {
  void operator()(GifFileType* G) const { DGifCloseFile(G, nullptr); }
};
using TGif = std::unique_ptr<GifFileType, TGifCloser>;

int FileRead(GifFileType* G, GifByteType* Buf, int Len)
{
  return static_cast<int>(
      std::fread(Buf, 1, static_cast<size_t>(Len), static_cast<std::FILE*>(G->UserData)));
}

// Skips extensions up to the first image; remembers the transparent index of its graphic
// control block (-1 for none). False when the file ends or breaks first.
bool SeekFirstImage(GifFileType* G, int& Transparent)
{
  Transparent = -1;
  for (;;) {
    GifRecordType Type;
    if (DGifGetRecordType(G, &Type) == GIF_ERROR)
      return false;
    if (Type == IMAGE_DESC_RECORD_TYPE)
      return DGifGetImageDesc(G) != GIF_ERROR;
    if (Type == TERMINATE_RECORD_TYPE)
      return false;
    if (Type != EXTENSION_RECORD_TYPE)
      continue;
    int Code = 0;
    GifByteType* Ext = nullptr;
    if (DGifGetExtension(G, &Code, &Ext) == GIF_ERROR)
      return false;
    if (Code == GRAPHICS_EXT_FUNC_CODE && Ext && Ext[0] >= 4 && (Ext[1] & 1))
      Transparent = Ext[4];
    while (Ext)
      if (DGifGetExtensionNext(G, &Ext) == GIF_ERROR)
        return false;
  }
}

// The picture is the logical screen with the frame on it. A screen too large to hold is not
// trusted beyond the frame: the picture then ends where the frame does.
QSize PictureSize(const GifFileType& G)
{
  const GifImageDesc& D = G.Image;
  const int FrameRight = D.Left + D.Width, FrameBottom = D.Top + D.Height;
  if (G.SWidth <= 0 || G.SHeight <= 0) // no logical screen: the frame is the picture
    return {FrameRight, FrameBottom};
  if (AcceptablePictureBuffer(G.SWidth, G.SHeight, 4))
    return {G.SWidth, G.SHeight};
  return {std::min(G.SWidth, FrameRight), std::min(G.SHeight, FrameBottom)};
}

// Frame rows in the order they are stored.
std::vector<int> RowOrder(const GifImageDesc& D)
{
  std::vector<int> Order;
  Order.reserve(static_cast<size_t>(D.Height));
  if (D.Interlace) {
    const int Start[] = {0, 4, 2, 1}, Step[] = {8, 8, 4, 2};
    for (int Pass = 0; Pass < 4; ++Pass)
      for (int Y = Start[Pass]; Y < D.Height; Y += Step[Pass])
        Order.push_back(Y);
  } else {
    for (int Y = 0; Y < D.Height; ++Y)
      Order.push_back(Y);
  }
  return Order;
}

// Decodes the frame line by line onto Img (ARGB32 or RGB888, already cleared). Transparent
// pixels are left as they are; UsedTransparent tells whether any occurred.
bool ReadFrame(GifFileType* G, const ColorMapObject& Map, int Transparent, QImage& Img,
               bool& UsedTransparent)
{
  const GifImageDesc& D = G->Image;
  const bool Argb = Img.format() == QImage::Format_ARGB32;
  std::vector<GifPixelType> Line(static_cast<size_t>(D.Width));
  for (int Y : RowOrder(D)) {
    if (D.Top + Y >= Img.height() && !D.Interlace)
      break; // the rest of the frame lies below the picture
    if (DGifGetLine(G, Line.data(), D.Width) == GIF_ERROR)
      return false;
    if (D.Top + Y >= Img.height())
      continue;
    uchar* Out = Img.scanLine(D.Top + Y);
    for (int X = 0; X < D.Width && D.Left + X < Img.width(); ++X) {
      const int Index = Line[static_cast<size_t>(X)];
      if (Index == Transparent) {
        UsedTransparent = true;
        continue;
      }
      const GifColorType C = Index < Map.ColorCount ? Map.Colors[Index] : GifColorType{0, 0, 0};
      if (Argb) {
        reinterpret_cast<QRgb*>(Out)[D.Left + X] = qRgb(C.Red, C.Green, C.Blue);
      } else {
        uchar* P = Out + 3 * (D.Left + X);
        P[0] = C.Red;
        P[1] = C.Green;
        P[2] = C.Blue;
      }
    }
  }
  return true;
}
} // namespace

bool ReadGifFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info)
{
  int Error = 0;
  TGif G(DGifOpen(File, FileRead, &Error));
  if (!G)
    return false;
  int Transparent = -1;
  if (!SeekFirstImage(G.get(), Transparent))
    return false;
  const GifImageDesc& D = G->Image;
  const ColorMapObject* Map = D.ColorMap ? D.ColorMap : G->SColorMap;
  const QSize Size = PictureSize(*G);
  // Screen pixels the frame leaves open, and transparent ones, stay clear; the format is
  // chosen before decoding so that the picture is never converted afterwards.
  const bool Covered = D.Left <= 0 && D.Top <= 0 && D.Left + D.Width >= Size.width() &&
                       D.Top + D.Height >= Size.height();
  const bool Argb = !Covered || Transparent >= 0;
  if (!Map || !AcceptablePictureSize(D.Width, D.Height) ||
      !AcceptablePictureBuffer(Size.width(), Size.height(), Argb ? 4 : 3))
    return false;
  QImage Img(Size, Argb ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  if (Img.isNull())
    return false;
  Img.fill(Argb ? Qt::transparent : Qt::black);
  bool UsedTransparent = false;
  if (!ReadFrame(G.get(), *Map, Transparent, Img, UsedTransparent))
    return false;
  if (Argb && Covered && !UsedTransparent) // declared transparency that no pixel uses
    Img = std::move(Img).convertToFormat(QImage::Format_RGB32);
  Bitmap = std::move(Img);
  Info.FullSize = Bitmap.size();
  Info.Paletted = true;
  return true;
}
