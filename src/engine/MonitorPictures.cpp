#include "engine/MonitorPictures.h"

#include "data/Class_ExStringList.h"
#include "engine/PictureLoader.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>

namespace {
class TChooser {
public:
  TChooser(const TExStringList& Files, const TMonitorChoiceRules& Rules)
      : FFiles(Files), FRules(Rules), FTaken(size_t(Files.Count()), false)
  {
  }

  TMonitorChoice Choose()
  {
    TMonitorChoice Choice;
    int Next = FRules.Shuffle ? 0 : FFiles.IndexOfNext(FRules.After);
    for (const TShape Monitor : FRules.Monitors) {
      const int Index = FRules.Shuffle ? DrawRandom(Monitor) : TakeNext(Monitor, Next);
      Take(Index);
      Choice.Indexes.push_back(Index);
      if (!FRules.Shuffle) {
        Choice.Last = Index;
        Next = (Index + 1) % FFiles.Count();
      }
    }
    return Choice;
  }

private:
  bool Free(int Index) const { return FFreeLeft == 0 || !FTaken[size_t(Index)]; }

  void Take(int Index)
  {
    if (FFreeLeft > 0 && !FTaken[size_t(Index)]) {
      FTaken[size_t(Index)] = true;
      --FFreeLeft;
    }
  }

  bool Fits(TShape Monitor, int Index) const
  {
    return !FRules.MatchOrientation || Monitor == TShape::Unknown || !FRules.ShapeOf ||
           FRules.ShapeOf(FFiles[Index]) == Monitor;
  }

  // The first free picture from Next on that fits the monitor, looking at a bounded number;
  // else the first free one.
  int TakeNext(TShape Monitor, int Next) const
  {
    const int Count = FFiles.Count();
    int FirstFree = -1;
    int Looked = 0;
    for (int Step = 0; Step < Count && Looked < OrientationLookAhead; ++Step) {
      const int Index = (Next + Step) % Count;
      if (!Free(Index))
        continue;
      if (FirstFree < 0)
        FirstFree = Index;
      ++Looked;
      if (Fits(Monitor, Index))
        return Index;
    }
    return FirstFree >= 0 ? FirstFree : Next;
  }

  int DrawRandom(TShape Monitor) const
  {
    const int Count = FFiles.Count();
    int FirstFree = -1;
    for (int Draw = 0; Draw < OrientationLookAhead; ++Draw) {
      const int Index = std::clamp(FRules.Random(Count), 0, Count - 1);
      if (!Free(Index))
        continue;
      if (FirstFree < 0)
        FirstFree = Index;
      if (Fits(Monitor, Index))
        return Index;
    }
    if (FirstFree >= 0)
      return FirstFree;
    // Random draws kept hitting taken pictures: the first free one in order.
    for (int Index = 0; Index < Count; ++Index)
      if (Free(Index))
        return Index;
    return 0;
  }

  const TExStringList& FFiles;
  const TMonitorChoiceRules& FRules;
  std::vector<bool> FTaken;
  int FFreeLeft = FFiles.Count();
};

// Takes the header's size and declines the rows.
class THeaderOnly : public TRowReceiver {
public:
  bool Begin(const TPictureInfo& Info, const QSize& /*Decoded*/, QImage::Format /*Format*/) override
  {
    Size = Info.FullSize;
    return false;
  }
  void Row(const uchar* /*Pixels*/, int /*Y*/) override {}
  QSize Size;
};

TShape ShapeOfSize(const QSize& Size)
{
  if (Size.isEmpty())
    return TShape::Unknown;
  return Size.height() > Size.width() ? TShape::Tall : TShape::Wide;
}
} // namespace

TMonitorChoice ChooseMonitorPictures(const TExStringList& Files, const TMonitorChoiceRules& Rules)
{
  if (Files.Count() == 0)
    return {};
  return TChooser(Files, Rules).Choose();
}

TShape PictureShape(const std::string& FileName)
{
  THeaderOnly Header;
  if (StreamPictureFile(FileName, Header, {}) == TStreamResult::Declined)
    return ShapeOfSize(Header.Size);
  if (QSize Size; ReadPictureSize(FileName, Size))
    return ShapeOfSize(Size);
  // Pictures the readers cannot hand on row by row (GIF, BMP, turned JPEG): Qt reads the header
  // and the turn it asks for, from a file opened as every picture is (a pipe or a device under a
  // picture's name would block this thread).
  const TFileHandle Handle = OpenRegularFile(FileName);
  QFile File;
  if (!Handle || !File.open(Handle.get(), QIODevice::ReadOnly))
    return TShape::Unknown;
  QImageReader Reader(&File);
  QSize Size = Reader.size();
  if (Reader.transformation() & QImageIOHandler::TransformationRotate90)
    Size.transpose();
  return ShapeOfSize(Size);
}
