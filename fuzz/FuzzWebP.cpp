// WebP pictures: still and animated (first frame), whole and reduced while decoding.

#include "FuzzPictures.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  FuzzPicture(TPictureKind::WebP, Data, Size);
  return 0;
}
