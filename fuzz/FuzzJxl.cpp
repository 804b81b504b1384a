// JPEG XL pictures: whole, turned as the file says.

#include "FuzzPictures.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  FuzzPicture(TPictureKind::Jxl, Data, Size);
  return 0;
}
