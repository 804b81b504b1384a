#include "engine/PictureLimits.h"
#include "engine/PictureReaders.h"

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

// The frame's rows in stored order, each Width indices.
bool ReadFrame(GifFileType* G, std::vector<GifPixelType>& Pixels)
{
  const GifImageDesc& D = G->Image;
  const size_t W = static_cast<size_t>(D.Width);
  Pixels.assign(W * static_cast<size_t>(D.Height), 0);
  std::vector<int> Order;
  if (D.Interlace) {
    const int Start[] = {0, 4, 2, 1}, Step[] = {8, 8, 4, 2};
    for (int Pass = 0; Pass < 4; ++Pass)
      for (int Y = Start[Pass]; Y < D.Height; Y += Step[Pass])
        Order.push_back(Y);
  } else {
    for (int Y = 0; Y < D.Height; ++Y)
      Order.push_back(Y);
  }
  for (int Y : Order)
    if (DGifGetLine(G, Pixels.data() + W * static_cast<size_t>(Y), D.Width) == GIF_ERROR)
      return false;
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
  int W = G->SWidth, H = G->SHeight;
  if (W <= 0 || H <= 0) { // no logical screen: the frame is the picture
    W = D.Left + D.Width;
    H = D.Top + D.Height;
  }
  if (!Map || !AcceptablePictureSize(W, H) || !AcceptablePictureSize(D.Width, D.Height))
    return false;
  std::vector<GifPixelType> Pixels;
  if (!ReadFrame(G.get(), Pixels))
    return false;
  // Screen pixels the frame leaves open, and transparent ones, stay clear.
  QImage Img(W, H, QImage::Format_ARGB32);
  if (Img.isNull())
    return false;
  Img.fill(Qt::transparent);
  bool UsesAlpha = D.Left > 0 || D.Top > 0 || D.Left + D.Width < W || D.Top + D.Height < H;
  for (int Y = 0; Y < D.Height && D.Top + Y < H; ++Y) {
    auto* Out = reinterpret_cast<QRgb*>(Img.scanLine(D.Top + Y));
    const GifPixelType* In = Pixels.data() + static_cast<size_t>(Y) * D.Width;
    for (int X = 0; X < D.Width && D.Left + X < W; ++X) {
      if (In[X] == Transparent) {
        UsesAlpha = true;
        continue;
      }
      const GifColorType C = In[X] < Map->ColorCount ? Map->Colors[In[X]] : GifColorType{0, 0, 0};
      Out[D.Left + X] = qRgb(C.Red, C.Green, C.Blue);
    }
  }
  Bitmap = UsesAlpha ? std::move(Img) : Img.convertToFormat(QImage::Format_RGB888);
  Info.FullSize = Bitmap.size();
  Info.Paletted = true;
  return true;
}
