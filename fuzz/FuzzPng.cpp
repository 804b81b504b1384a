// PNG pictures: whole, and streamed row by row into the scaler where the file allows.

#include "FuzzPictures.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  FuzzPicture(TPictureKind::Png, Data, Size);
  return 0;
}
