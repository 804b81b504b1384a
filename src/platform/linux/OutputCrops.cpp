#include "platform/linux/OutputCrops.h"

#include "platform/Platform.h"
#include "platform/linux/ImageBytes.h"

#include <QImage>

bool NeedsOutputCrops(const TWallpaperRequest& R)
{
  if (R.Outputs.size() < 2)
    return false;
  for (const TOutputArea& A : R.Outputs)
    if (A.Name.empty())
      return false;
  return true;
}

std::vector<TOutputPicture> CutPerOutput(const TWallpaperRequest& R)
{
  const QImage Whole = ReadImageFile(R.Path);
  if (Whole.isNull())
    throw EPlatformError("the wallpaper could not be read to cut it per monitor");
  // Beside the picture, under its name without the extension.
  const size_t Slash = R.Path.rfind('/');
  const size_t Dot = R.Path.rfind('.');
  const std::string Base = Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash)
                               ? R.Path.substr(0, Dot)
                               : R.Path;
  std::vector<TOutputPicture> Parts;
  int Index = 0;
  for (const TOutputArea& A : R.Outputs) {
    // Numbered, not named after the output: an output's name is the compositor's text.
    const std::string Path = Base + "-out" + std::to_string(++Index) + ".bmp";
    const QImage Part = Whole.copy(A.X, A.Y, A.Width, A.Height);
    if (!SaveImageAsBmp(Part, Path)) // replaces a link, never writes through it
      throw EPlatformError("a monitor's part of the wallpaper could not be saved");
    Parts.push_back({A.Name, Path});
  }
  return Parts;
}

std::vector<TOutputPicture> PicturesPerOutput(const TWallpaperRequest& R)
{
  if (NeedsOutputCrops(R))
    return CutPerOutput(R);
  return {{std::string(), R.Path}};
}
