// GIF pictures: the first frame, whole.

#include "FuzzPictures.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  FuzzPicture(TPictureKind::Gif, Data, Size);
  return 0;
}
