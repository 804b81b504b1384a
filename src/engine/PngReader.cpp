/*
 * Reads PNG files through libpng, either whole into a QImage or row by row into a receiver. Both
 * ways start with Open, which creates the libpng structures, reads the header and sets the
 * conversions that bring the picture to 8-bit RGB or ARGB. Each function that reads data sets its
 * own jump target first, since a jump into a function that has returned is undefined. The session
 * object belongs to the callers, so the structures are freed after those functions are left.
 */
#include "engine/PictureLimits.h"
#include "engine/PictureReaders.h"

#include <csetjmp>
#include <png.h>
#include <vector>

// libpng reports fatal errors by longjmp; the functions that call into it hold only trivially
// destructible locals.

namespace {
struct TPngSession {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TPngSession() { png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr); }
};

void Silent(png_structp, png_const_charp) {}
// libpng requires that its error handler not return; the 1 makes setjmp answer non-zero in the
// function that was reading.
[[noreturn]] void Fail(png_structp Png, png_const_charp)
{
  png_longjmp(Png, 1);
}

struct TPngLayout {
  int Width = 0;
  int Height = 0;
  bool Alpha = false;
  bool Paletted = false;
  bool Interlaced = false;
};

bool ReadHeader(png_structp Png, png_infop Info, std::FILE* File, TPngLayout& L)
{
  if (setjmp(png_jmpbuf(Png)))
    return false;
  png_init_io(Png, File);
  png_set_user_limits(Png, 1u << 28, 1u << 28);
  png_set_chunk_malloc_max(Png, 64u << 20);
  png_read_info(Png, Info);
  const int Type = png_get_color_type(Png, Info);
  // Asked before png_read_update_info, after which the values describe the converted rows. Greys
  // of 1, 2 or 4 bits count as paletted too.
  L.Paletted = Type == PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(Png, Info) < 8;
  png_set_expand(Png);
  png_set_strip_16(Png);
  png_set_gray_to_rgb(Png);
  L.Interlaced = png_set_interlace_handling(Png) > 1;
  // png_set_expand turns tRNS transparency into a full alpha channel, so it counts as alpha.
  L.Alpha = (Type & PNG_COLOR_MASK_ALPHA) || png_get_valid(Png, Info, PNG_INFO_tRNS);
  if (L.Alpha && Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
    png_set_bgr(Png); // memory order of QImage::Format_ARGB32
  else if (L.Alpha)
    png_set_swap_alpha(Png);
  png_read_update_info(Png, Info);
  L.Width = static_cast<int>(png_get_image_width(Png, Info));
  L.Height = static_cast<int>(png_get_image_height(Png, Info));
  // The callers size their rows from Alpha, so another channel count would not fit them.
  return png_get_channels(Png, Info) == (L.Alpha ? 4 : 3);
}

bool ReadRows(png_structp Png, png_bytepp Rows)
{
  if (setjmp(png_jmpbuf(Png)))
    return false;
  png_read_image(Png, Rows);
  return true;
}
// One row at a time into Buffer, each handed on.
bool StreamRows(png_structp Png, int Height, png_bytep Buffer, TRowReceiver& Receiver)
{
  if (setjmp(png_jmpbuf(Png)))
    return false;
  // Rows handed on before a damaged spot stay with the receiver, though the result is then Failed.
  for (int Y = 0; Y < Height; ++Y) {
    png_read_row(Png, Buffer, nullptr);
    Receiver.Row(Buffer, Y);
  }
  return true;
}

bool Open(TPngSession& S, std::FILE* File, TPngLayout& L)
{
  S.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Silent);
  if (!S.Png)
    return false;
  S.Info = png_create_info_struct(S.Png);
  return S.Info && ReadHeader(S.Png, S.Info, File, L) && AcceptablePictureSize(L.Width, L.Height);
}
} // namespace

TStreamResult StreamPngFile(std::FILE* File, TRowReceiver& Receiver)
{
  TPngSession S;
  TPngLayout L;
  if (!Open(S, File, L))
    return TStreamResult::Failed;
  // Tested before Begin, so the receiver has seen nothing when the caller falls back to
  // LoadPictureFile.
  if (L.Interlaced) // rows arrive in passes
    return TStreamResult::NotStreamable;
  TPictureInfo Info;
  Info.FullSize = QSize(L.Width, L.Height);
  Info.Paletted = L.Paletted;
  if (!Receiver.Begin(Info, Info.FullSize, L.Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888))
    return TStreamResult::Declined;
  std::vector<png_byte> Buffer(size_t(L.Width) * (L.Alpha ? 4 : 3));
  return StreamRows(S.Png, L.Height, Buffer.data(), Receiver) ? TStreamResult::Done
                                                              : TStreamResult::Failed;
}

bool ReadPngFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info)
{
  TPngSession S;
  TPngLayout L;
  // 6000 x 4000 takes 72,000,000 bytes as RGB and passes the budget of 83,886,080; with alpha it
  // takes 96,000,000 and fails.
  if (!Open(S, File, L) || !AcceptablePictureBuffer(L.Width, L.Height, L.Alpha ? 4 : 3))
    return false;
  QImage Img(L.Width, L.Height, L.Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  if (Img.isNull())
    return false;
  std::vector<png_bytep> Rows(static_cast<size_t>(L.Height));
  for (int Y = 0; Y < L.Height; ++Y)
    Rows[static_cast<size_t>(Y)] = Img.scanLine(Y);
  if (!ReadRows(S.Png, Rows.data()))
    return false;
  Info.FullSize = Img.size();
  Info.Paletted = L.Paletted;
  Bitmap = std::move(Img);
  return true;
}
