// BMP pictures: the loader's whole-picture path, the codec on the bytes themselves, and what
// it decodes written and read back unchanged.

#include "FuzzPictures.h"
#include "FuzzSupport.h"
#include "engine/BmpCodec.h"

#include <QImage>
#include <string>

namespace {
// The writer keeps no alpha: a picture with some reads back without it.
void CheckRewritten(const QImage& Image)
{
  const std::string Bytes = WriteBmp(Image);
  FUZZ_CHECK(!Bytes.empty());
  QImage Back;
  FUZZ_CHECK(ReadBmp(reinterpret_cast<const unsigned char*>(Bytes.data()), Bytes.size(), Back));
  if (Image.format() == QImage::Format_ARGB32)
    FUZZ_CHECK(Back.size() == Image.size());
  else
    FUZZ_CHECK(Back == Image);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  FuzzPicture(TPictureKind::Bmp, Data, Size);
  if (DeclaredPixels(TPictureKind::Bmp, Data, Size) > FuzzPixelCap)
    return 0;
  QImage Image;
  if (ReadBmp(Data, Size, Image))
    CheckRewritten(Image);
  else
    FUZZ_CHECK(Image.isNull());
  return 0;
}
