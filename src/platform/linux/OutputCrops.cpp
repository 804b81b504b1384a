#include "platform/linux/OutputCrops.h"

#include "platform/Class_AtomicFile.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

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
  const QString Source = QString::fromStdString(R.Path);
  const QImage Whole(Source);
  if (Whole.isNull())
    throw EPlatformError("the wallpaper could not be read to cut it per monitor");
  const QFileInfo Info(Source);
  std::vector<TOutputPicture> Parts;
  int Index = 0;
  for (const TOutputArea& A : R.Outputs) {
    // Numbered, not named after the output: an output's name is the compositor's text.
    const QString Path = Info.absolutePath() + QLatin1Char('/') + Info.completeBaseName() +
                         QStringLiteral("-out%1.bmp").arg(++Index);
    const QImage Part = Whole.copy(A.X, A.Y, A.Width, A.Height);
    RemoveLinkAt(QFile::encodeName(Path).toStdString()); // replaced, never written through
    QSaveFile File(Path);
    if (Part.isNull() || !File.open(QIODevice::WriteOnly) || !Part.save(&File, "BMP") ||
        !File.commit())
      throw EPlatformError("a monitor's part of the wallpaper could not be saved");
    Parts.push_back({A.Name, Path.toStdString()});
  }
  return Parts;
}

std::vector<TOutputPicture> PicturesPerOutput(const TWallpaperRequest& R)
{
  if (NeedsOutputCrops(R))
    return CutPerOutput(R);
  return {{std::string(), R.Path}};
}
