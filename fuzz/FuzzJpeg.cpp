// JPEG pictures: whole, reduced while decoding, and streamed row by row into the scaler.

#include "FuzzPictures.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  FuzzPicture(TPictureKind::Jpeg, Data, Size);
  return 0;
}
