#if WENDELO_HAS_WEBP

#include "engine/PictureLimits.h"
#include "engine/PictureReaders.h"
#include "engine/Resampler.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <webp/decode.h>
#include <webp/demux.h>

// A still picture is decoded incrementally, the file fed in chunks: libwebp keeps of a lossy
// picture only the data it has not used yet, so the file is never held whole, and it scales while
// it decodes, straight into the picture's memory. An animation needs the whole file (the demuxer
// indexes its frames), read with a bound on its size; its first frame is shown.
//
// WebP files may carry Exif with an orientation, but browsers and libwebp's own tools show them
// as stored; so do we.

namespace {
constexpr size_t ChunkBytes = size_t(256) << 10;
// What may come before the picture data (an ICC profile, mostly).
constexpr size_t MaxHeadBytes = size_t(16) << 20;
constexpr size_t MaxAnimationFileBytes = size_t(MaxPictureBytes);

// Appends up to Count more bytes of File to Data; false at the end of the file or on an error.
bool ReadMore(std::FILE* File, std::vector<uint8_t>& Data, size_t Count)
{
  const size_t Had = Data.size();
  Data.resize(Had + Count);
  const size_t Got = std::fread(Data.data() + Had, 1, Count, File);
  Data.resize(Had + Got);
  return Got > 0;
}

// Reads the start of the file into Head until it tells the picture's features.
bool ReadFeatures(std::FILE* File, std::vector<uint8_t>& Head, WebPBitstreamFeatures& Features)
{
  while (Head.size() < MaxHeadBytes && ReadMore(File, Head, ChunkBytes)) {
    const VP8StatusCode Status = WebPGetFeatures(Head.data(), Head.size(), &Features);
    if (Status != VP8_STATUS_NOT_ENOUGH_DATA)
      return Status == VP8_STATUS_OK && AcceptablePictureSize(Features.width, Features.height);
  }
  return false;
}

// libwebp holds these whole at full size whatever the output: the ARGB picture of a lossless
// one, and an animation's canvas twice (the current and the previous frame).
bool FitsWhileDecoding(const WebPBitstreamFeatures& F)
{
  const int Copies = F.has_animation ? 2 : F.format == 2 ? 1 : 0;
  return Copies == 0 || AcceptablePictureBuffer(F.width, int64_t(F.height) * Copies, 4);
}

QSize DecodedSize(const QSize& Full, const TDecodeSize& Wanted, bool Alpha)
{
  return SizeWithinBudget(CoveringSize(Full, Wanted ? Wanted(Full) : Full), Alpha ? 4 : 3);
}

struct TIDecoderDeleter {
  void operator()(WebPIDecoder* Decoder) const { WebPIDelete(Decoder); }
};

// Decodes into Img, at Img's size, in its memory; Head is the start of the file, the rest is read
// from File in chunks.
bool DecodeStill(std::FILE* File, const std::vector<uint8_t>& Head, const QSize& Full, QImage& Img)
{
  WebPDecoderConfig Config;
  if (!WebPInitDecoderConfig(&Config))
    return false;
  Config.options.use_threads = 1;
  if (Img.size() != Full) {
    Config.options.use_scaling = 1;
    Config.options.scaled_width = Img.width();
    Config.options.scaled_height = Img.height();
  }
  const bool Alpha = Img.format() == QImage::Format_ARGB32;
  // The memory order of ARGB32: B G R A on a little-endian machine.
  const WEBP_CSP_MODE AlphaMode = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? MODE_BGRA : MODE_ARGB;
  Config.output.colorspace = Alpha ? AlphaMode : MODE_RGB;
  Config.output.is_external_memory = 1;
  Config.output.u.RGBA.rgba = Img.bits();
  Config.output.u.RGBA.stride = static_cast<int>(Img.bytesPerLine());
  Config.output.u.RGBA.size = static_cast<size_t>(Img.sizeInBytes());
  const std::unique_ptr<WebPIDecoder, TIDecoderDeleter> Decoder(WebPIDecode(nullptr, 0, &Config));
  if (!Decoder)
    return false;
  VP8StatusCode Status = WebPIAppend(Decoder.get(), Head.data(), Head.size());
  std::vector<uint8_t> Chunk;
  Chunk.reserve(ChunkBytes);
  while (Status == VP8_STATUS_SUSPENDED) {
    Chunk.clear();
    if (!ReadMore(File, Chunk, ChunkBytes))
      return false; // the file ends before the picture does
    Status = WebPIAppend(Decoder.get(), Chunk.data(), Chunk.size());
  }
  return Status == VP8_STATUS_OK;
}

bool ReadRest(std::FILE* File, std::vector<uint8_t>& Data)
{
  while (Data.size() < MaxAnimationFileBytes && ReadMore(File, Data, ChunkBytes)) {
  }
  return Data.size() < MaxAnimationFileBytes && !std::ferror(File);
}

struct TAnimDecoderDeleter {
  void operator()(WebPAnimDecoder* Decoder) const { WebPAnimDecoderDelete(Decoder); }
};

// The canvas after the first frame at full size, as straight RGBA: our own copy, as the
// decoder's pixels go with it.
bool FirstFrame(const std::vector<uint8_t>& Data, const QSize& Full, QImage& Canvas)
{
  WebPAnimDecoderOptions Options;
  if (!WebPAnimDecoderOptionsInit(&Options))
    return false;
  Options.color_mode = MODE_RGBA;
  Options.use_threads = 1;
  const WebPData Whole{Data.data(), Data.size()};
  const std::unique_ptr<WebPAnimDecoder, TAnimDecoderDeleter> Decoder(
      WebPAnimDecoderNew(&Whole, &Options));
  WebPAnimInfo Info;
  uint8_t* Pixels = nullptr;
  int Timestamp = 0;
  if (!Decoder || !WebPAnimDecoderGetInfo(Decoder.get(), &Info) ||
      QSize(int(Info.canvas_width), int(Info.canvas_height)) != Full ||
      !WebPAnimDecoderGetNext(Decoder.get(), &Pixels, &Timestamp) || !Pixels)
    return false;
  Canvas =
      QImage(Pixels, Full.width(), Full.height(), Full.width() * 4, QImage::Format_RGBA8888).copy();
  return !Canvas.isNull();
}

bool Opaque(const QImage& Rgba)
{
  for (int Y = 0; Y < Rgba.height(); ++Y) {
    const uchar* P = Rgba.constScanLine(Y);
    for (int X = 0; X < Rgba.width(); ++X)
      if (P[4 * X + 3] != 255)
        return false;
  }
  return true;
}

// The first frame at Size, which is at most the full size; Data holds the start of the file.
// Encoders mark an animation transparent when later frames only blend onto earlier ones: the
// first frame itself tells whether the picture is.
bool DecodeAnimation(std::FILE* File, std::vector<uint8_t>& Data, const QSize& Full,
                     const QSize& Size, QImage& Img)
{
  QImage Canvas;
  if (!ReadRest(File, Data) || !FirstFrame(Data, Full, Canvas))
    return false;
  Data = {}; // the file is done with before the picture is made
  const bool Alpha = !Opaque(Canvas);
  const QImage::Format Format = Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888;
  if (Size == Full) {
    Img = Canvas.convertToFormat(Format);
    return !Img.isNull();
  }
  // Scaled premultiplied, so that transparent pixels lend no colour.
  Canvas.convertTo(Alpha ? QImage::Format_ARGB32_Premultiplied : Format);
  Img = QImage(Size, Canvas.format());
  if (Img.isNull() || Canvas.isNull())
    return false;
  DrawScaled(Canvas, Img, Img.rect());
  Img.convertTo(Format);
  return !Img.isNull();
}

bool Decode(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted)
{
  std::vector<uint8_t> Head;
  WebPBitstreamFeatures F;
  if (!ReadFeatures(File, Head, F) || !FitsWhileDecoding(F))
    return false;
  const QSize Full(F.width, F.height);
  const bool Alpha = F.has_alpha != 0;
  const QSize Size = DecodedSize(Full, Wanted, Alpha);
  if (Size.isEmpty())
    return false;
  QImage Img;
  if (F.has_animation) {
    if (!DecodeAnimation(File, Head, Full, Size, Img))
      return false;
  } else {
    Img = QImage(Size, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    if (Img.isNull() || !DecodeStill(File, Head, Full, Img))
      return false;
  }
  Info.FullSize = Full;
  Info.Paletted = false;
  Bitmap = std::move(Img);
  return true;
}
} // namespace

bool ReadWebPFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted)
{
  return Decode(File, Bitmap, Info, Wanted);
}

bool ReadWebPSize(std::FILE* File, QSize& Size)
{
  std::vector<uint8_t> Head;
  WebPBitstreamFeatures F;
  if (!ReadFeatures(File, Head, F))
    return false;
  Size = QSize(F.width, F.height);
  return true;
}

#endif
