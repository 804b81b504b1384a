// SVG pictures: drawn at a size of the input's choosing, with nothing outside the file reached.

#include "FuzzPictures.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  EnsureGuiApplication(); // SVG text needs the fonts
  FuzzPicture(TPictureKind::Svg, Data, Size);
  return 0;
}
