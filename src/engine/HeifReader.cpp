#if WENDELO_HAS_HEIF

#include "engine/PictureLimits.h"
#include "engine/PictureReaders.h"

#include <QThread>
#include <cstring>
#include <libheif/heif.h>
#include <memory>

// HEIC and AVIF through libheif, which tells them apart by the content. libheif has no decoding
// at a reduced size: a picture held whole above the budget does not load.

namespace {
// libheif registers its decoders once per process; held for the program's life.
class THeifLibrary {
public:
  THeifLibrary() { heif_init(nullptr); }
  ~THeifLibrary() { heif_deinit(); }
  THeifLibrary(const THeifLibrary&) = delete;
  THeifLibrary& operator=(const THeifLibrary&) = delete;
};

void EnsureLibrary()
{
  static const THeifLibrary Library;
}

// libheif reads the boxes it needs through these, never the whole file at once.
struct TFileSource {
  std::FILE* File = nullptr;
  int64_t Size = 0;
};

int64_t SourcePosition(void* User)
{
  return ftello(static_cast<TFileSource*>(User)->File);
}

int SourceRead(void* Data, size_t Size, void* User)
{
  return std::fread(Data, 1, Size, static_cast<TFileSource*>(User)->File) == Size ? 0 : -1;
}

int SourceSeek(int64_t Position, void* User)
{
  return fseeko(static_cast<TFileSource*>(User)->File, Position, SEEK_SET);
}

// The file does not grow: what lies beyond its end never comes.
heif_reader_grow_status SourceWait(int64_t Target, void* User)
{
  return Target <= static_cast<TFileSource*>(User)->Size ? heif_reader_grow_status_size_reached
                                                         : heif_reader_grow_status_size_beyond_eof;
}

constexpr heif_reader FileReader{1, SourcePosition, SourceRead, SourceSeek, SourceWait};

bool MeasureFile(TFileSource& Source)
{
  if (fseeko(Source.File, 0, SEEK_END) != 0)
    return false;
  Source.Size = ftello(Source.File);
  return Source.Size > 0 && fseeko(Source.File, 0, SEEK_SET) == 0;
}

struct TContextFree {
  void operator()(heif_context* C) const { heif_context_free(C); }
};
struct THandleFree {
  void operator()(heif_image_handle* H) const { heif_image_handle_release(H); }
};
struct TImageFree {
  void operator()(heif_image* I) const { heif_image_release(I); }
};
struct TOptionsFree {
  void operator()(heif_decoding_options* O) const { heif_decoding_options_free(O); }
};
using TContext = std::unique_ptr<heif_context, TContextFree>;
using THandle = std::unique_ptr<heif_image_handle, THandleFree>;
using TImage = std::unique_ptr<heif_image, TImageFree>;
using TOptions = std::unique_ptr<heif_decoding_options, TOptionsFree>;

// The longest side a picture within the budget can have (one pixel high, 3 bytes a pixel).
constexpr int MaxHeifSide = int(std::min<int64_t>(MaxPictureBytes / 3, MaxPicturePixels));

// An opened file: libheif reads the coded pictures only when they are decoded, so the source
// lives as long as the context.
struct THeifFile {
  TFileSource Source;
  TContext Context;
  THandle Primary;
  QSize Size; // as shown: rotation, mirroring and cropping applied
};

bool OpenPrimary(std::FILE* File, THeifFile& Heif)
{
  Heif.Source.File = File;
  if (!MeasureFile(Heif.Source))
    return false;
  EnsureLibrary();
  Heif.Context.reset(heif_context_alloc());
  if (!Heif.Context)
    return false;
  heif_context* Context = Heif.Context.get();
  heif_context_set_maximum_image_size_limit(Context, MaxHeifSide);
  if (heif_context_read_from_reader(Context, &FileReader, &Heif.Source, nullptr).code !=
      heif_error_Ok)
    return false;
  heif_image_handle* Primary = nullptr;
  if (heif_context_get_primary_image_handle(Context, &Primary).code != heif_error_Ok)
    return false;
  Heif.Primary.reset(Primary);
  Heif.Size = QSize(heif_image_handle_get_width(Primary), heif_image_handle_get_height(Primary));
  return AcceptablePictureSize(Heif.Size.width(), Heif.Size.height());
}

// libheif allocates a grid picture by the size its grid declares, which need not be the one
// checked above: a few bytes could claim 30000 x 30000. Its side limit, which it applies to the
// grid and to each tile, is narrowed to the picture's longest side and what tiles overhang, and
// that square must itself be a picture this program accepts.
bool LimitComposedSize(heif_context* Context, const QSize& Size)
{
  constexpr int TileOverhang = 1024;
  const int Side = std::max(Size.width(), Size.height()) + TileOverhang;
  if (!AcceptablePictureSize(Side, Side))
    return false;
  heif_context_set_maximum_image_size_limit(Context, Side);
  return true;
}

bool Decode(heif_context* Context, const heif_image_handle* Handle, bool Alpha, TImage& Image)
{
  // Tiles of a grid picture are decoded side by side.
  heif_context_set_max_decoding_threads(Context, std::max(1, QThread::idealThreadCount()));
  const TOptions Options(heif_decoding_options_alloc());
  if (!Options)
    return false;
  Options->convert_hdr_to_8bit = 1;
  heif_image* Decoded = nullptr;
  const heif_error Err = heif_decode_image(
      Handle, &Decoded, heif_colorspace_RGB,
      Alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, Options.get());
  Image.reset(Decoded);
  return Err.code == heif_error_Ok && Decoded;
}

// The interleaved pixels into Bitmap, row by row, after checking that libheif made what was asked.
bool CopyPixels(const heif_image* Image, QImage& Bitmap)
{
  const heif_channel Channel = heif_channel_interleaved;
  if (heif_image_get_width(Image, Channel) != Bitmap.width() ||
      heif_image_get_height(Image, Channel) != Bitmap.height() ||
      heif_image_get_bits_per_pixel_range(Image, Channel) != 8)
    return false;
  int Stride = 0;
  const uint8_t* Plane = heif_image_get_plane_readonly(Image, Channel, &Stride);
  const auto RowBytes = size_t(Bitmap.width()) * (Bitmap.depth() / 8);
  if (!Plane || Stride < 0 || size_t(Stride) < RowBytes)
    return false;
  for (int Y = 0; Y < Bitmap.height(); ++Y)
    std::memcpy(Bitmap.scanLine(Y), Plane + qsizetype(Stride) * Y, RowBytes);
  return true;
}

void ReleaseImage(void* Image)
{
  heif_image_release(static_cast<heif_image*>(Image));
}

// An opaque picture's decoded pixels become the picture itself, released with it: a photo is then
// held once, not twice. Null where libheif's rows are not laid out as QImage needs them.
QImage Adopted(TImage& Image, const QSize& Size)
{
  const heif_channel Channel = heif_channel_interleaved;
  if (heif_image_get_width(Image.get(), Channel) != Size.width() ||
      heif_image_get_height(Image.get(), Channel) != Size.height() ||
      heif_image_get_bits_per_pixel_range(Image.get(), Channel) != 8)
    return {};
  int Stride = 0;
  uint8_t* Plane = heif_image_get_plane(Image.get(), Channel, &Stride);
  if (!Plane || Stride % 4 != 0 || Stride < Size.width() * 3)
    return {};
  QImage Img(Plane, Size.width(), Size.height(), Stride, QImage::Format_RGB888, ReleaseImage,
             Image.get());
  if (!Img.isNull())
    (void)Image.release(); // now the picture's
  return Img;
}

QImage::Format TargetFormat(const heif_image_handle* Handle, bool Alpha)
{
  if (!Alpha)
    return QImage::Format_RGB888;
  return heif_image_handle_is_premultiplied_alpha(Handle) ? QImage::Format_RGBA8888_Premultiplied
                                                          : QImage::Format_RGBA8888;
}
} // namespace

bool ReadHeifSize(std::FILE* File, QSize& Size)
{
  THeifFile Heif;
  if (!OpenPrimary(File, Heif))
    return false;
  Size = Heif.Size;
  return true;
}

bool ReadHeifFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize&)
{
  THeifFile Heif;
  if (!OpenPrimary(File, Heif))
    return false;
  const QSize Size = Heif.Size;
  const heif_image_handle* Primary = Heif.Primary.get();
  const bool Alpha = heif_image_handle_has_alpha_channel(Primary) != 0;
  if (!AcceptablePictureBuffer(Size.width(), Size.height(), Alpha ? 4 : 3) ||
      !LimitComposedSize(Heif.Context.get(), Size))
    return false;
  TImage Image;
  if (!Decode(Heif.Context.get(), Primary, Alpha, Image))
    return false;
  Info.FullSize = Size;
  if (!Alpha) {
    if (QImage Own = Adopted(Image, Size); !Own.isNull()) {
      Bitmap = std::move(Own);
      return true;
    }
  }
  QImage Img(Size, TargetFormat(Primary, Alpha));
  if (Img.isNull() || !CopyPixels(Image.get(), Img))
    return false;
  Image.reset(); // the decoded planes go before the conversion below may take a second buffer
  Bitmap = Alpha ? std::move(Img).convertToFormat(QImage::Format_ARGB32) : std::move(Img);
  return !Bitmap.isNull();
}

#endif
