// TIFF pictures: the first page, whole and reduced.

#include "FuzzPictures.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  FuzzPicture(TPictureKind::Tiff, Data, Size);
  return 0;
}
