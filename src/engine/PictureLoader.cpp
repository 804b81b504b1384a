#include "engine/PictureLoader.h"

#include "engine/PictureReaders.h"
#include "platform/RegularFile.h"

#include <cstdio>

namespace {
enum class TKind { Unknown, Jpeg, Png, Gif, Bmp };

TKind KindOf(const std::string& FileName)
{
  const size_t Slash = FileName.find_last_of('/');
  const size_t Dot = FileName.find_last_of('.');
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
    return TKind::Unknown;
  std::string Ext = FileName.substr(Dot + 1);
  for (char& C : Ext)
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
  if (Ext == "jpg" || Ext == "jpeg")
    return TKind::Jpeg;
  if (Ext == "png")
    return TKind::Png;
  if (Ext == "gif")
    return TKind::Gif;
  if (Ext == "bmp")
    return TKind::Bmp;
  return TKind::Unknown;
}
} // namespace

TStreamResult StreamPictureFile(const std::string& FileName, TRowReceiver& Receiver,
                                const TDecodeSize& Wanted)
{
  const TKind Kind = KindOf(FileName);
  if (Kind != TKind::Jpeg && Kind != TKind::Png)
    return TStreamResult::NotStreamable;
  const TFileHandle File = OpenRegularFile(FileName);
  if (!File)
    return TStreamResult::Failed;
  return Kind == TKind::Jpeg ? StreamJpegFile(File.get(), Receiver, Wanted)
                             : StreamPngFile(File.get(), Receiver);
}

bool LoadPictureFile(const std::string& FileName, QImage& Bitmap, TPictureInfo* Info,
                     const TDecodeSize& Wanted)
{
  const TKind Kind = KindOf(FileName);
  if (Kind == TKind::Unknown)
    return false;
  TPictureInfo Local;
  TPictureInfo& I = Info ? *Info : Local;
  I = {};
  QImage Result;
  bool Ok = false;
  if (Kind == TKind::Bmp) {
    Ok = ReadBmpFile(FileName, Result, I);
  } else {
    const TFileHandle File = OpenRegularFile(FileName);
    if (!File)
      return false;
    if (Kind == TKind::Jpeg)
      Ok = ReadJpegFile(File.get(), Result, I, Wanted);
    else if (Kind == TKind::Png)
      Ok = ReadPngFile(File.get(), Result, I);
    else
      Ok = ReadGifFile(File.get(), Result, I);
  }
  if (!Ok || Result.isNull())
    return false;
  Bitmap = std::move(Result);
  return true;
}
