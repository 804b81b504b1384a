// Calendar style files: any file loads or is refused with the style's own error, and a style
// that loads draws its texts onto a desktop picture at any place and opacity.

#include "FuzzPictures.h"
#include "FuzzSupport.h"
#include "calendar/Class_Calendar.h"

#include <QImage>
#include <string>

namespace {
// The header ends with the length of the BMP file that follows it.
constexpr size_t BmpStart = TCalendar::HeaderSize + 4;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  if (Size > BmpStart &&
      DeclaredPixels(TPictureKind::Bmp, Data + BmpStart, Size - BmpStart) > FuzzPixelCap)
    return 0;
  EnsureGuiApplication();
  TCalendar Calendar;
  try {
    Calendar.LoadFromFile(InputFile(Data, Size, "cal"));
  } catch (const ECalendarError&) {
    FUZZ_CHECK(Calendar.StyleImage().isNull() || Calendar.Name().empty());
    return 0;
  }
  FUZZ_CHECK(!Calendar.StyleImage().isNull());
  // Inside, and across the right and bottom edges of, desktops of both depths the engine uses.
  QImage Rgb(160, 120, QImage::Format_RGB888);
  Rgb.fill(Qt::darkBlue);
  Calendar.Draw(Rgb, "Fuzz \xC3\xA9t\xC3\xA9", 0.25, 0.25, 215);
  QImage Rgb32(96, 64, QImage::Format_RGB32);
  Rgb32.fill(Qt::darkGreen);
  Calendar.Draw(Rgb32, {}, 0.9, 0.8, 255);
  Calendar.Draw(Rgb32, "x", -0.5, 1.5, 0);
  return 0;
}
