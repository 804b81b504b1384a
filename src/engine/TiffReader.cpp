#if WENDELO_HAS_TIFF

#include "engine/Orientation.h"
#include "engine/PictureLimits.h"
#include "engine/PictureReaders.h"
#include "engine/Resampler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <sys/stat.h>
#include <tiffio.h>
#include <vector>

// The first page of a TIFF file, through libtiff's RGBA interface so that every photometric kind
// it knows (grey, palette, RGB, YCbCr, CMYK, Lab, any depth, strips or tiles) comes out the same
// way. The page is decoded band by band (a strip, or a row of tiles) and each band's rows go on
// to a scaler, so a large page never exists whole at full size unless it is wanted so.

namespace {
// A band holds at most this much RGBA. A file of one huge strip (or very tall tiles) then has
// that strip decoded again for every band: slower, but never held whole.
constexpr int64_t MaxBandBytes = int64_t(16) << 20;

std::FILE* FileOf(thandle_t Handle)
{
  return static_cast<std::FILE*>(Handle);
}

tmsize_t ReadProc(thandle_t Handle, void* Buffer, tmsize_t Size)
{
  if (Size <= 0)
    return 0;
  return static_cast<tmsize_t>(std::fread(Buffer, 1, static_cast<size_t>(Size), FileOf(Handle)));
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t)
{
  return 0;
}

toff_t SeekProc(thandle_t Handle, toff_t Offset, int Whence)
{
  if (fseeko(FileOf(Handle), static_cast<off_t>(Offset), Whence) != 0)
    return static_cast<toff_t>(-1);
  return static_cast<toff_t>(ftello(FileOf(Handle)));
}

// The file belongs to the caller: closing the TIFF leaves it open.
int CloseProc(thandle_t)
{
  return 0;
}

toff_t SizeProc(thandle_t Handle)
{
  struct stat St {};
  return fstat(fileno(FileOf(Handle)), &St) == 0 ? static_cast<toff_t>(St.st_size) : 0;
}

int MapProc(thandle_t, void**, toff_t*)
{
  return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// Damaged files are common enough; libtiff's complaints about them are nobody's business. Answering
// 1 keeps them from the process-wide handlers too.
int Silent(TIFF*, void*, const char*, const char*, va_list)
{
  return 1;
}

struct TTiffCloser {
  void operator()(TIFF* Tiff) const { TIFFClose(Tiff); }
};
using TTiffHandle = std::unique_ptr<TIFF, TTiffCloser>;

struct TOptionsFreer {
  void operator()(TIFFOpenOptions* Options) const { TIFFOpenOptionsFree(Options); }
};

TTiffHandle Open(std::FILE* File)
{
  const std::unique_ptr<TIFFOpenOptions, TOptionsFreer> Options(TIFFOpenOptionsAlloc());
  if (!Options)
    return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(Options.get(), MaxPictureBytes);
  TIFFOpenOptionsSetErrorHandlerExtR(Options.get(), Silent, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(Options.get(), Silent, nullptr);
  // "m": read, never map; the handle is the FILE*, read through the procedures above.
  return TTiffHandle(TIFFClientOpenExt("picture", "rm", File, ReadProc, WriteProc, SeekProc,
                                       CloseProc, SizeProc, MapProc, UnmapProc, Options.get()));
}

struct TTiffLayout {
  QSize Stored;        // as the rows lie in the file
  int Orientation = 1; // the Orientation tag (274)
  QSize Upright() const { return Transposed(Orientation) ? Stored.transposed() : Stored; }
};

bool ReadLayout(TIFF* Tiff, TTiffLayout& L)
{
  uint32_t Width = 0, Height = 0;
  uint16_t Orientation = ORIENTATION_TOPLEFT;
  if (!TIFFGetField(Tiff, TIFFTAG_IMAGEWIDTH, &Width) ||
      !TIFFGetField(Tiff, TIFFTAG_IMAGELENGTH, &Height) || !AcceptablePictureSize(Width, Height))
    return false;
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_ORIENTATION, &Orientation);
  L.Stored = QSize(static_cast<int>(Width), static_cast<int>(Height));
  L.Orientation = Orientation;
  return true;
}

// The RGBA reader's state, ended on every path.
class TRgbaImage {
public:
  explicit TRgbaImage(TIFF* Tiff) : FTiff(Tiff) {}
  ~TRgbaImage()
  {
    if (FBegun)
      TIFFRGBAImageEnd(&FImage);
  }
  TRgbaImage(const TRgbaImage&) = delete;
  TRgbaImage& operator=(const TRgbaImage&) = delete;

  bool Begin()
  {
    char Message[1024] = "";
    FBegun = TIFFRGBAImageOK(FTiff, Message) && TIFFRGBAImageBegin(&FImage, FTiff, 1, Message);
    // Rows as they lie in the file, top to bottom: the orientation is applied afterwards, with
    // the transposing ones that libtiff does not do.
    FImage.orientation = ORIENTATION_TOPLEFT;
    FImage.req_orientation = ORIENTATION_TOPLEFT;
    return FBegun;
  }
  bool HasAlpha() const { return FImage.alpha != 0; }
  // libtiff premultiplies unassociated alpha, except in grey pictures.
  bool StraightAlpha() const
  {
    return FImage.alpha == EXTRASAMPLE_UNASSALPHA &&
           (FImage.photometric == PHOTOMETRIC_MINISBLACK ||
            FImage.photometric == PHOTOMETRIC_MINISWHITE);
  }
  // Rows Y .. Y + Rows - 1 into Raster (Width * Rows pixels, A B G R from the high byte down).
  bool Get(uint32_t* Raster, int Y, int Rows)
  {
    FImage.row_offset = Y;
    FImage.col_offset = 0;
    return TIFFRGBAImageGet(&FImage, Raster, FImage.width, static_cast<uint32_t>(Rows)) != 0;
  }

private:
  TIFF* FTiff;
  TIFFRGBAImage FImage{};
  bool FBegun = false;
};

// Rows per band: the strip's or the tile's height, fewer when that would make a large band; 0
// when even one row would.
int BandRows(TIFF* Tiff, const QSize& Stored)
{
  const int64_t RowBytes = int64_t(Stored.width()) * 4;
  if (RowBytes > MaxBandBytes)
    return 0;
  uint32_t Rows = 0;
  if (TIFFIsTiled(Tiff))
    TIFFGetField(Tiff, TIFFTAG_TILELENGTH, &Rows);
  else
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_ROWSPERSTRIP, &Rows);
  const int64_t Fitting = MaxBandBytes / RowBytes;
  return static_cast<int>(
      std::clamp<int64_t>(Rows, 1, std::min<int64_t>(Fitting, Stored.height())));
}

// Where decoded rows go: straight into the picture when it is at full size, else through a
// scaler that reduces them to it.
class TRowSink {
public:
  TRowSink(const QSize& Stored, QImage& Target, int Channels) : FTarget(Target)
  {
    if (Target.size() == Stored)
      return;
    FScaler = std::make_unique<TRowScaler>(Stored.width(), Stored.height(), Target, Target.rect(),
                                           Channels);
    FRow.resize(size_t(Stored.width()) * size_t(Channels));
  }
  uchar* Row(int Y) { return FScaler ? FRow.data() : FTarget.scanLine(Y); }
  void Filled(int Y)
  {
    if (FScaler)
      FScaler->PushRow(FRow.data(), Y);
  }

private:
  QImage& FTarget;
  std::unique_ptr<TRowScaler> FScaler;
  std::vector<uchar> FRow;
};

void ToRgb(const uint32_t* In, int Width, uchar* Out)
{
  for (int X = 0; X < Width; ++X, Out += 3) {
    Out[0] = static_cast<uchar>(TIFFGetR(In[X]));
    Out[1] = static_cast<uchar>(TIFFGetG(In[X]));
    Out[2] = static_cast<uchar>(TIFFGetB(In[X]));
  }
}

// Premultiplied, as the scaler needs so that transparent pixels lend no colour; a colour above
// its alpha (a damaged premultiplied file) is held to it.
void ToPremultiplied(const uint32_t* In, int Width, bool Straight, QRgb* Out)
{
  for (int X = 0; X < Width; ++X) {
    const int A = static_cast<int>(TIFFGetA(In[X]));
    const QRgb P = qRgba(static_cast<int>(TIFFGetR(In[X])), static_cast<int>(TIFFGetG(In[X])),
                         static_cast<int>(TIFFGetB(In[X])), A);
    Out[X] = Straight
                 ? qPremultiply(P)
                 : qRgba(std::min(qRed(P), A), std::min(qGreen(P), A), std::min(qBlue(P), A), A);
  }
}

bool ReadRows(TIFF* Tiff, TRgbaImage& Rgba, const QSize& Stored, QImage& Target)
{
  const int Band = BandRows(Tiff, Stored);
  if (Band <= 0)
    return false;
  const bool Alpha = Rgba.HasAlpha(), Straight = Rgba.StraightAlpha();
  TRowSink Sink(Stored, Target, Alpha ? 4 : 3);
  std::vector<uint32_t> Raster(size_t(Stored.width()) * size_t(Band));
  for (int Y = 0; Y < Stored.height(); Y += Band) {
    const int Rows = std::min(Band, Stored.height() - Y);
    if (!Rgba.Get(Raster.data(), Y, Rows))
      return false;
    for (int R = 0; R < Rows; ++R) {
      const uint32_t* In = Raster.data() + size_t(R) * size_t(Stored.width());
      uchar* Out = Sink.Row(Y + R);
      if (Alpha)
        ToPremultiplied(In, Stored.width(), Straight, reinterpret_cast<QRgb*>(Out));
      else
        ToRgb(In, Stored.width(), Out);
      Sink.Filled(Y + R);
    }
  }
  return true;
}

// The size to decode at, as stored (not turned): covering the wanted size, within the budget.
QSize DecodedSize(const TTiffLayout& L, const TDecodeSize& Wanted, int BytesPerPixel)
{
  const QSize Full = L.Upright();
  QSize Size = SizeWithinBudget(CoveringSize(Full, Wanted ? Wanted(Full) : Full), BytesPerPixel);
  return Transposed(L.Orientation) ? Size.transposed() : Size;
}

bool Decode(TIFF* Tiff, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted)
{
  TTiffLayout L;
  TRgbaImage Rgba(Tiff);
  if (!ReadLayout(Tiff, L) || !Rgba.Begin())
    return false;
  const bool Alpha = Rgba.HasAlpha();
  const QSize Size = DecodedSize(L, Wanted, Alpha ? 4 : 3);
  if (Size.isEmpty())
    return false;
  QImage Img(Size, Alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB888);
  if (Img.isNull() || !ReadRows(Tiff, Rgba, L.Stored, Img))
    return false;
  if (Alpha)
    Img.convertTo(QImage::Format_ARGB32);
  Bitmap = Upright(Img, L.Orientation);
  if (Bitmap.format() != Img.format())
    Bitmap = Bitmap.convertToFormat(Img.format());
  Info.FullSize = L.Upright();
  Info.Paletted = false;
  return !Bitmap.isNull();
}
} // namespace

bool ReadTiffFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted)
{
  const TTiffHandle Tiff = Open(File);
  return Tiff && Decode(Tiff.get(), Bitmap, Info, Wanted);
}

bool ReadTiffSize(std::FILE* File, QSize& Size)
{
  const TTiffHandle Tiff = Open(File);
  TTiffLayout L;
  if (!Tiff || !ReadLayout(Tiff.get(), L))
    return false;
  Size = L.Upright();
  return true;
}

#endif
