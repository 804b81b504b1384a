#include "engine/PictureLimits.h"
#include "engine/PictureReaders.h"

#include <QTransform>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <jpeglib.h>

// libjpeg reports fatal errors by longjmp. Every function below that calls into it holds only
// trivially destructible locals, so the jump skips no destructor.

namespace {
struct TJpegSession {
  jpeg_decompress_struct Info;
  jpeg_error_mgr Err;
  std::jmp_buf Jump;
  bool Created = false;
};

void ErrorExit(j_common_ptr C)
{
  auto* S = reinterpret_cast<TJpegSession*>(C->client_data);
  std::longjmp(S->Jump, 1);
}

void Silent(j_common_ptr) {}

bool Open(TJpegSession& S, std::FILE* File)
{
  std::memset(&S.Info, 0, sizeof S.Info);
  S.Info.err = jpeg_std_error(&S.Err);
  S.Err.error_exit = ErrorExit;
  S.Err.output_message = Silent; // damage that libjpeg can work around is not worth a word
  S.Info.client_data = &S;       // kept by jpeg_create_decompress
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
    if (jpeg_read_scanlines(&S.Info, &Row, 1) != 1)
      return false;
  }
  return true;
}

uint32_t ExifValue(const JOCTET* P, bool Motorola, int Bytes)
{
  uint32_t V = 0;
  for (int i = 0; i < Bytes; ++i)
    V |= uint32_t(P[Motorola ? i : Bytes - 1 - i]) << (8 * (Bytes - 1 - i));
  return V;
}

// The orientation tag (1..8) of IFD0 in an Exif APP1 segment; 1 when absent or unreadable.
int ExifOrientation(const jpeg_decompress_struct& Info)
{
  for (jpeg_saved_marker_ptr M = Info.marker_list; M; M = M->next) {
    if (M->marker != JPEG_APP0 + 1 || M->data_length < 14 ||
        std::memcmp(M->data, "Exif\0\0", 6) != 0)
      continue;
    const JOCTET* T = M->data + 6; // TIFF header
    const size_t Len = M->data_length - 6;
    const bool Motorola = T[0] == 'M' && T[1] == 'M';
    if (!Motorola && !(T[0] == 'I' && T[1] == 'I'))
      return 1;
    const size_t Ifd = ExifValue(T + 4, Motorola, 4);
    if (Ifd + 2 > Len)
      return 1;
    const size_t Count = ExifValue(T + Ifd, Motorola, 2);
    for (size_t i = 0; i < Count && Ifd + 2 + 12 * (i + 1) <= Len; ++i) {
      const JOCTET* E = T + Ifd + 2 + 12 * i;
      if (ExifValue(E, Motorola, 2) == 0x0112 && ExifValue(E + 2, Motorola, 2) == 3) {
        const auto V = static_cast<int>(ExifValue(E + 8, Motorola, 2));
        return V >= 1 && V <= 8 ? V : 1;
      }
    }
    return 1;
  }
  return 1;
}

bool Transposed(int Orientation)
{
  return Orientation >= 5;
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

// The least scale (in eighths) whose output still covers the wanted size.
int ChooseScale(TJpegSession& S, const QSize& Want)
{
  for (int Num = 1; Num < 8; ++Num) {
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

bool Decode(TJpegSession& S, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted)
{
  const int Orientation = ExifOrientation(S.Info);
  QSize Full(static_cast<int>(S.Info.image_width), static_cast<int>(S.Info.image_height));
  if (Transposed(Orientation))
    Full.transpose();
  Info.FullSize = Full;
  int Num = 8;
  if (Wanted) {
    QSize Want = Wanted(Full);
    if (Transposed(Orientation))
      Want.transpose();
    Num = ChooseScale(S, Want);
  }
  int W = 0, H = 0;
  if (!ScaledSize(S, Num, W, H) || !AcceptablePictureSize(W, H))
    return false;
  const bool Cmyk = S.Info.jpeg_color_space == JCS_CMYK || S.Info.jpeg_color_space == JCS_YCCK;
  S.Info.out_color_space = Cmyk ? JCS_CMYK : JCS_RGB;
  if (!Start(S) || int(S.Info.output_width) != W || int(S.Info.output_height) != H)
    return false;
  QImage Img(W, H, Cmyk ? QImage::Format_RGB32 : QImage::Format_RGB888);
  if (Img.isNull() || !ReadRows(S, Img.bits(), Img.bytesPerLine()))
    return false;
  if (Cmyk) {
    CmykToRgb(Img);
    Img = Img.convertToFormat(QImage::Format_RGB888);
  }
  Bitmap = Upright(Img, Orientation);
  if (Bitmap.format() != Img.format())
    Bitmap = Bitmap.convertToFormat(Img.format());
  return !Bitmap.isNull();
}
} // namespace

bool ReadJpegFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted)
{
  TJpegSession S;
  bool Ok = Open(S, File) && Decode(S, Bitmap, Info, Wanted);
  if (S.Created)
    jpeg_destroy_decompress(&S.Info);
  return Ok;
}
