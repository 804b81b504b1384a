/*
 * Moves pictures between files and memory so that Qt sees only bytes and no file name: reading
 * goes through a C file handle into QImage, and saving encodes to memory first, so a failed
 * encoding never opens the target file.
 */
#include "platform/linux/ImageBytes.h"

#include "platform/Class_AtomicFile.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdio>

QImage ReadImageFile(const std::string& Path)
{
  const TFileHandle File = OpenRegularFile(Path);
  if (!File)
    return {};
  QByteArray Data;
  char Buffer[65536];
  size_t Got = 0;
  while ((Got = std::fread(Buffer, 1, sizeof Buffer, File.get())) > 0)
    Data.append(Buffer, qsizetype(Got));
  if (std::ferror(File.get()))
    return {};
  return QImage::fromData(Data);
}

bool SaveImageAsBmp(const QImage& Picture, const std::string& Path)
{
  QByteArray Data;
  QBuffer Buffer(&Data);
  if (Picture.isNull() || !Buffer.open(QIODevice::WriteOnly) || !Picture.save(&Buffer, "BMP"))
    return false;
  TAtomicFile File(Path);
  return File.Open() && File.Write(std::string_view(Data.constData(), size_t(Data.size()))) &&
         File.Commit();
}

std::string FileUri(const std::string& Path)
{
  const QByteArray Bytes = QByteArray::fromStdString(Path);
  // Bytes that are not UTF-8 do not survive the trip through QString (FF comes back as EF BF BD),
  // so they are encoded directly, here as %FF.
  if (QString::fromUtf8(Bytes).toUtf8() == Bytes)
    return QUrl::fromLocalFile(QString::fromUtf8(Bytes)).toString(QUrl::FullyEncoded).toStdString();
  return "file://" + QUrl::toPercentEncoding(Bytes, "/").toStdString();
}
