#include "engine/Orientation.h"
#include "engine/PictureLimits.h"
#include "engine/PictureReaders.h"

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <jerror.h> // the message codes, to tell a file that ends early
#include <jpeglib.h>
#include <vector>

// libjpeg reports fatal errors by longjmp. Every function below that calls into it holds only
// trivially destructible locals, so the jump skips no destructor.

namespace {
struct TJpegSession {
  jpeg_decompress_struct Info;
  jpeg_error_mgr Err;
  std::jmp_buf Jump;
  bool Created = false;
  bool EndedEarly = false; // the data ended before the last row: the rest would be grey
};

void ErrorExit(j_common_ptr C)
{
  auto* S = reinterpret_cast<TJpegSession*>(C->client_data);
  std::longjmp(S->Jump, 1);
}

// Damage that libjpeg can work around is not worth a word; a file that ends before its last row
// is noted, as the picture is then damaged.
void OnMessage(j_common_ptr C, int Level)
{
  if (Level < 0 && C->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<TJpegSession*>(C->client_data)->EndedEarly = true;
}

bool Open(TJpegSession& S, std::FILE* File)
{
  std::memset(&S.Info, 0, sizeof S.Info);
  S.Info.err = jpeg_std_error(&S.Err);
  S.Err.error_exit = ErrorExit;
  S.Err.emit_message = OnMessage;
  S.Info.client_data = &S; // kept by jpeg_create_decompress
  if (setjmp(S.Jump))
    return false;
  jpeg_create_decompress(&S.Info);
  S.Created = true;
  S.Info.mem->max_memory_to_use = 1L << 30;
  jpeg_stdio_src(&S.Info, File);
  jpeg_save_markers(&S.Info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&S.Info, TRUE);
  return true;
}

// Output size at Num/8 of the full size.
bool ScaledSize(TJpegSession& S, int Num, int& W, int& H)
{
  if (setjmp(S.Jump))
    return false;
  S.Info.scale_num = static_cast<unsigned>(Num);
  S.Info.scale_denom = 8;
  jpeg_calc_output_dimensions(&S.Info);
  W = static_cast<int>(S.Info.output_width);
  H = static_cast<int>(S.Info.output_height);
  return true;
}

bool Start(TJpegSession& S)
{
  if (setjmp(S.Jump))
    return false;
  jpeg_start_decompress(&S.Info);
  return true;
}

bool ReadRows(TJpegSession& S, uchar* First, qsizetype Stride)
{
  if (setjmp(S.Jump))
    return false;
  while (S.Info.output_scanline < S.Info.output_height) {
    JSAMPROW Row = First + Stride * S.Info.output_scanline;
    if (jpeg_read_scanlines(&S.Info, &Row, 1) != 1 || S.EndedEarly)
      return false;
  }
  return true;
}

// Decodes row by row into one buffer and hands each row on.
bool StreamRows(TJpegSession& S, uchar* Buffer, TRowReceiver& Receiver)
{
  if (setjmp(S.Jump))
    return false;
  while (S.Info.output_scanline < S.Info.output_height) {
    JSAMPROW Row = Buffer;
    const auto Y = static_cast<int>(S.Info.output_scanline);
    if (jpeg_read_scanlines(&S.Info, &Row, 1) != 1 || S.EndedEarly)
      return false;
    Receiver.Row(Buffer, Y);
  }
  return true;
}

// The orientation tag (1..8) of IFD0 in an Exif APP1 segment; 1 when absent or unreadable.
int ExifOrientation(const jpeg_decompress_struct& Info)
{
  for (jpeg_saved_marker_ptr M = Info.marker_list; M; M = M->next) {
    if (M->marker != JPEG_APP0 + 1 || M->data_length < 14 ||
        std::memcmp(M->data, "Exif\0\0", 6) != 0)
      continue;
    return TiffOrientation(M->data + 6, M->data_length - 6);
  }
  return 1;
}

// The least scale whose output still covers the wanted size, among 1/8, 1/4, 1/2 and whole:
// the other eighths take libjpeg's plain scaled transforms (12x12 for subsampled colour at 6/8),
// slower than the whole picture's vectorised one followed by our averaging down (at 4K, 197
// against 222 ms for a 6000x4000 photo).
int ChooseScale(TJpegSession& S, const QSize& Want)
{
  for (int Num : {1, 2, 4}) {
    int W = 0, H = 0;
    if (!ScaledSize(S, Num, W, H))
      return 8;
    if (W >= Want.width() && H >= Want.height())
      return Num;
  }
  return 8;
}

// Adobe CMYK pictures are stored inverted; R = C * K / 255 and so on.
void CmykToRgb(QImage& Img)
{
  for (int Y = 0; Y < Img.height(); ++Y) {
    auto* P = reinterpret_cast<QRgb*>(Img.scanLine(Y));
    const uchar* B = Img.constScanLine(Y);
    for (int X = 0; X < Img.width(); ++X) {
      const int C = B[4 * X], M = B[4 * X + 1], Ye = B[4 * X + 2], K = B[4 * X + 3];
      P[X] = qRgb(C * K / 255, M * K / 255, Ye * K / 255);
    }
  }
}

struct TJpegPlan {
  int Orientation = 1;
  bool Cmyk = false;
  int Scale = 8; // in eighths
  int Width = 0; // decoded, before turning
  int Height = 0;
};

// Reads the orientation, picks the scale and starts decompression.
bool Prepare(TJpegSession& S, TPictureInfo& Info, const TDecodeSize& Wanted, TJpegPlan& Plan)
{
  Plan.Orientation = ExifOrientation(S.Info);
  QSize Full(static_cast<int>(S.Info.image_width), static_cast<int>(S.Info.image_height));
  if (Transposed(Plan.Orientation))
    Full.transpose();
  Info.FullSize = Full;
  if (Wanted) {
    QSize Want = Wanted(Full);
    if (Transposed(Plan.Orientation))
      Want.transpose();
    Plan.Scale = ChooseScale(S, Want);
  }
  if (!ScaledSize(S, Plan.Scale, Plan.Width, Plan.Height) ||
      !AcceptablePictureSize(Plan.Width, Plan.Height))
    return false;
  Plan.Cmyk = S.Info.jpeg_color_space == JCS_CMYK || S.Info.jpeg_color_space == JCS_YCCK;
  S.Info.out_color_space = Plan.Cmyk ? JCS_CMYK : JCS_RGB;
  return true;
}

// A picture held whole is decoded at a smaller scale where the chosen one would pass the budget.
bool FitBudget(TJpegSession& S, TJpegPlan& Plan)
{
  while (!AcceptablePictureBuffer(Plan.Width, Plan.Height, Plan.Cmyk ? 4 : 3))
    if (Plan.Scale == 1 || !ScaledSize(S, --Plan.Scale, Plan.Width, Plan.Height))
      return false;
  return true;
}

bool Started(TJpegSession& S, const TJpegPlan& Plan)
{
  return Start(S) && int(S.Info.output_width) == Plan.Width &&
         int(S.Info.output_height) == Plan.Height;
}

bool Decode(TJpegSession& S, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted)
{
  TJpegPlan Plan;
  if (!Prepare(S, Info, Wanted, Plan) || !FitBudget(S, Plan) || !Started(S, Plan))
    return false;
  QImage Img(Plan.Width, Plan.Height, Plan.Cmyk ? QImage::Format_RGB32 : QImage::Format_RGB888);
  if (Img.isNull() || !ReadRows(S, Img.bits(), Img.bytesPerLine()))
    return false;
  if (Plan.Cmyk) {
    CmykToRgb(Img);
    Img = Img.convertToFormat(QImage::Format_RGB888);
  }
  Bitmap = Upright(Img, Plan.Orientation);
  if (Bitmap.format() != Img.format())
    Bitmap = Bitmap.convertToFormat(Img.format());
  return !Bitmap.isNull();
}

TStreamResult Stream(TJpegSession& S, TRowReceiver& Receiver, const TDecodeSize& Wanted)
{
  TJpegPlan Plan;
  TPictureInfo Info;
  if (!Prepare(S, Info, Wanted, Plan))
    return TStreamResult::Failed;
  if (Plan.Orientation != 1 || Plan.Cmyk) // turning or converting needs the whole picture
    return TStreamResult::NotStreamable;
  if (!Receiver.Begin(Info, QSize(Plan.Width, Plan.Height), QImage::Format_RGB888))
    return TStreamResult::Declined;
  if (!Started(S, Plan))
    return TStreamResult::Failed;
  std::vector<uchar> Buffer(size_t(Plan.Width) * 3);
  return StreamRows(S, Buffer.data(), Receiver) ? TStreamResult::Done : TStreamResult::Failed;
}

// Destroys the decompressor on every path, exceptions from a receiver included.
struct TSessionGuard {
  TJpegSession& S;
  ~TSessionGuard()
  {
    if (S.Created)
      jpeg_destroy_decompress(&S.Info);
  }
};
} // namespace

bool ReadJpegFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted)
{
  TJpegSession S;
  const TSessionGuard Guard{S};
  return Open(S, File) && Decode(S, Bitmap, Info, Wanted);
}

TStreamResult StreamJpegFile(std::FILE* File, TRowReceiver& Receiver, const TDecodeSize& Wanted)
{
  TJpegSession S;
  const TSessionGuard Guard{S};
  if (!Open(S, File))
    return TStreamResult::Failed;
  return Stream(S, Receiver, Wanted);
}
