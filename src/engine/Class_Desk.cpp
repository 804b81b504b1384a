/*
 * Turns a wallpaper request into a function that can be run later. The service is looked up while
 * preparing; without one, PrepareWallpaper returns a call that throws and PreparePixels an empty
 * function.
 */
#include "engine/Class_Desk.h"

#include "core/Common.h"
#include "data/Class_Settings.h"
#include "platform/Platform.h"

#include <QImage>

void TDesk::ApplyWallpaper(const std::string& FileName, int Style)
{
  PrepareWallpaper(FileName, Style)();
}

std::function<void()> TDesk::PrepareWallpaper(const std::string& FileName, int Style)
{
  if (!PlatformInstalled() || !Platform().Wallpaper)
    return [] { throw EPlatformError("no wallpaper service"); };
  // Set anew on each call, before the service prepares its own; without Settings, false is passed.
  Platform().Wallpaper->SetAlsoLockScreen(Settings && Settings->SetLockScreen());
  return Platform().Wallpaper->PrepareWallpaper(FileName, Style);
}

std::function<void(const TDesktopPixels&)> TDesk::PreparePixels()
{
  if (!PlatformInstalled() || !Platform().Wallpaper)
    return {};
  return Platform().Wallpaper->PreparePixels();
}

TDesktopPixels DesktopPixelsOf(const QImage& Image)
{
  TDesktopPixels Pixels;
  const QImage* View = &Image;
  if (Image.format() != QImage::Format_RGB888 && Image.format() != QImage::Format_RGB32) {
    auto Converted = std::make_shared<QImage>(Image.convertToFormat(QImage::Format_RGB32));
    View = Converted.get();
    // Owner keeps the converted image alive after this function returns; without a conversion,
    // Bits points into the caller's Image.
    Pixels.Owner = Converted;
  }
  Pixels.Width = View->width();
  Pixels.Height = View->height();
  Pixels.BytesPerLine = int(View->bytesPerLine());
  Pixels.Layout =
      View->format() == QImage::Format_RGB888 ? TDesktopPixels::Rgb888 : TDesktopPixels::Rgb32;
  Pixels.Bits = View->constBits();
  return Pixels;
}
