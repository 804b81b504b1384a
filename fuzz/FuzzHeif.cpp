// HEIF pictures (HEIC and AVIF): whole, turned and mirrored as the file says.

#include "FuzzPictures.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  FuzzPicture(TPictureKind::Heif, Data, Size);
  return 0;
}
