#if WENDELO_HAS_JXL

#include "engine/PictureLimits.h"
#include "engine/PictureReaders.h"

#include <QThread>
#include <algorithm>
#include <cstring>
#include <jxl/decode.h>
#include <jxl/resizable_parallel_runner.h>
#include <memory>
#include <vector>

// JPEG XL through libjxl, the first frame (animations are shown still). The file is fed to the
// decoder in chunks; libjxl 0.7 has no simple decoding at a reduced size, so a picture held whole
// above the budget does not load.

namespace {
struct TDecoderFree {
  void operator()(JxlDecoder* D) const { JxlDecoderDestroy(D); }
};
struct TRunnerFree {
  void operator()(void* R) const { JxlResizableParallelRunnerDestroy(R); }
};
using TDecoder = std::unique_ptr<JxlDecoder, TDecoderFree>;
using TRunner = std::unique_ptr<void, TRunnerFree>;

constexpr size_t ChunkBytes = size_t(1) << 20;

// The bytes handed to the decoder: what it left unconsumed, then the next chunk of the file.
class TJxlInput {
public:
  explicit TJxlInput(std::FILE* File) : FFile(File) {}

  // False when the file has nothing more to give (the decoder wants more than the file has: it
  // ends early) or cannot be read. The input is never closed: that would only make libjxl say
  // so on stderr, where the missing bytes are told here already.
  bool Feed(JxlDecoder* Dec)
  {
    if (FEnded)
      return false;
    const size_t Left = FHeld ? std::min(JxlDecoderReleaseInput(Dec), FHeld) : 0;
    if (Left > 0)
      std::memmove(FBuffer.data(), FBuffer.data() + (FHeld - Left), Left);
    // The decoder may need a section larger than a chunk in one piece.
    if (FBuffer.size() < Left + ChunkBytes)
      FBuffer.resize(Left + ChunkBytes);
    const size_t Got = std::fread(FBuffer.data() + Left, 1, FBuffer.size() - Left, FFile);
    if (std::ferror(FFile))
      return false;
    FHeld = Left + Got;
    FEnded = std::feof(FFile) != 0;
    return JxlDecoderSetInput(Dec, FBuffer.data(), FHeld) == JXL_DEC_SUCCESS;
  }

private:
  std::FILE* FFile;
  std::vector<uint8_t> FBuffer;
  size_t FHeld = 0;
  bool FEnded = false;
};

// The upright size. Turning the picture itself, libjxl 0.7 reports the size as shown and
// orientation 1; its header documents the stored size, so a reported turn is honoured too.
QSize UprightSize(const JxlBasicInfo& Basic)
{
  const QSize Size(int(std::min<uint32_t>(Basic.xsize, MaxPicturePixels)),
                   int(std::min<uint32_t>(Basic.ysize, MaxPicturePixels)));
  return Basic.orientation >= JXL_ORIENT_TRANSPOSE ? Size.transposed() : Size;
}

struct TJxlRead {
  JxlDecoder* Dec = nullptr;
  void* Runner = nullptr; // null when only the size is read
  QImage Img;
  QSize Size;
  bool Alpha = false;
};

bool OnBasicInfo(TJxlRead& R)
{
  JxlBasicInfo Basic;
  if (JxlDecoderGetBasicInfo(R.Dec, &Basic) != JXL_DEC_SUCCESS)
    return false;
  R.Size = UprightSize(Basic);
  R.Alpha = Basic.alpha_bits > 0;
  if (!R.Runner)
    return AcceptablePictureSize(R.Size.width(), R.Size.height());
  if (!AcceptablePictureBuffer(R.Size.width(), R.Size.height(), R.Alpha ? 4 : 3))
    return false;
  const uint32_t Threads =
      std::min<uint32_t>(JxlResizableParallelRunnerSuggestThreads(Basic.xsize, Basic.ysize),
                         uint32_t(std::max(1, QThread::idealThreadCount())));
  JxlResizableParallelRunnerSetThreads(R.Runner, Threads);
  return true;
}

// The decoder writes straight into the picture: rows of 3 or 4 bytes a pixel, padded to 4 bytes
// as QImage keeps them.
bool OnNeedBuffer(TJxlRead& R)
{
  const JxlPixelFormat Format{R.Alpha ? 4u : 3u, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 4};
  R.Img = QImage(R.Size, R.Alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  size_t Needed = 0;
  if (R.Img.isNull() || JxlDecoderImageOutBufferSize(R.Dec, &Format, &Needed) != JXL_DEC_SUCCESS ||
      Needed > size_t(R.Img.sizeInBytes()))
    return false;
  return JxlDecoderSetImageOutBuffer(R.Dec, &Format, R.Img.bits(), size_t(R.Img.sizeInBytes())) ==
         JXL_DEC_SUCCESS;
}

// Runs the decoder over the file up to the basic info (size only) or the first full frame.
bool Run(TJxlRead& R, std::FILE* File)
{
  const int Events = R.Runner ? JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE : JXL_DEC_BASIC_INFO;
  if (JxlDecoderSubscribeEvents(R.Dec, Events) != JXL_DEC_SUCCESS)
    return false;
  TJxlInput Input(File);
  for (;;) {
    switch (JxlDecoderProcessInput(R.Dec)) {
    case JXL_DEC_NEED_MORE_INPUT:
      if (!Input.Feed(R.Dec))
        return false; // the file ends early: damaged
      break;
    case JXL_DEC_BASIC_INFO:
      if (!OnBasicInfo(R))
        return false;
      if (!R.Runner)
        return true;
      break;
    case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
      if (!OnNeedBuffer(R))
        return false;
      break;
    case JXL_DEC_FULL_IMAGE:
      return !R.Img.isNull();
    default: // errors, and the end of the file before any frame
      return false;
    }
  }
}

TDecoder NewDecoder()
{
  TDecoder Dec(JxlDecoderCreate(nullptr));
  // Orientation is applied by the decoder (its default), alpha comes out straight.
  if (Dec && JxlDecoderSetUnpremultiplyAlpha(Dec.get(), JXL_TRUE) != JXL_DEC_SUCCESS)
    Dec.reset();
  return Dec;
}
} // namespace

bool ReadJxlSize(std::FILE* File, QSize& Size)
{
  const TDecoder Dec = NewDecoder();
  TJxlRead R;
  R.Dec = Dec.get();
  if (!Dec || !Run(R, File))
    return false;
  Size = R.Size;
  return true;
}

bool ReadJxlFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize&)
{
  const TDecoder Dec = NewDecoder();
  const TRunner Runner(JxlResizableParallelRunnerCreate(nullptr));
  if (!Dec || !Runner ||
      JxlDecoderSetParallelRunner(Dec.get(), JxlResizableParallelRunner, Runner.get()) !=
          JXL_DEC_SUCCESS)
    return false;
  TJxlRead R;
  R.Dec = Dec.get();
  R.Runner = Runner.get();
  if (!Run(R, File))
    return false;
  Info.FullSize = R.Size;
  Bitmap = R.Alpha ? std::move(R.Img).convertToFormat(QImage::Format_ARGB32) : std::move(R.Img);
  return !Bitmap.isNull();
}

#endif
