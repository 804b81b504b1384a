#include "engine/BmpCodec.h"
#include "engine/PictureReaders.h"
#include "platform/RegularFile.h"

#include <QFile>

bool ReadBmpFile(const std::string& FileName, QImage& Bitmap, TPictureInfo& Info)
{
  const TFileHandle Handle = OpenRegularFile(FileName);
  QFile File; // declared after Handle: closed, and unmapped, before it
  if (!Handle || !File.open(Handle.get(), QIODevice::ReadOnly))
    return false;
  const qint64 Size = File.size();
  if (Size <= 0)
    return false;
  // Mapping spares a copy of a large file; a file system that cannot map is read instead.
  if (const uchar* Map = File.map(0, Size)) {
    if (!ReadBmp(Map, static_cast<size_t>(Size), Bitmap))
      return false;
  } else {
    const QByteArray Bytes = File.readAll();
    if (!ReadBmp(reinterpret_cast<const unsigned char*>(Bytes.constData()),
                 static_cast<size_t>(Bytes.size()), Bitmap))
      return false;
  }
  Info.FullSize = Bitmap.size();
  return true;
}
