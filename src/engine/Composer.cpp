#include "engine/Composer.h"

#include "calendar/Class_Calendar.h"
#include "data/TextUtil.h"
#include "engine/BmpCodec.h"
#include "engine/PictureLimits.h"
#include "engine/PictureLoader.h"
#include "engine/Placement.h"
#include "engine/Resampler.h"

#include <QColor>
#include <QImage>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {
// Paletted pictures are composed at 24 bits so that scaling and the calendar keep their
// colours; other pictures keep their depth.
QImage::Format TargetFormat(const QImage& Source, bool Paletted)
{
  if (Paletted)
    return QImage::Format_RGB888;
  switch (Source.format()) {
  case QImage::Format_RGB555:
  case QImage::Format_RGB16:
  case QImage::Format_RGB888:
    return Source.format();
  default:
    return QImage::Format_RGB32;
  }
}

// Copies whole rows of tiles: the first band tile by tile, the rest as copies of the band above.
void Tile(const QImage& Source, QImage& Target)
{
  const int SW = Source.width(), SH = Source.height();
  for (int X = 0; X < Target.width(); X += SW)
    DrawUnscaled(Source, Target, X, 0);
  const auto Bytes = static_cast<size_t>(Target.bytesPerLine());
  for (int Y = SH; Y < Target.height(); ++Y)
    std::memcpy(Target.scanLine(Y), Target.constScanLine(Y - SH), Bytes);
}

QSize DecodeSizeFor(const TComposeJob& Job, const QSize& Full)
{
  if (Full.isEmpty())
    return Full;
  const TBGPos Rule = ConcreteRule(ValidPosition(Job.Position), Full.width(), Full.height(),
                                   Job.DeskWidth, Job.DeskHeight);
  if (!RuleScales(Rule))
    return Full;
  return PlacedRect(Rule, Full.width(), Full.height(), Job.DeskWidth, Job.DeskHeight).size();
}
} // namespace

void DrawByRule(TBGPos Rule, const QImage& Source, QImage& Target, const QRect& Rect,
                uint32_t DeskColor)
{
  if (RuleFills(Rule))
    Target.fill(QColor::fromRgb(DeskColor | 0xFF000000u));
  if (RuleScales(Rule))
    DrawScaled(Source, Target, Rect);
  else if (Rule == bpCenter)
    DrawUnscaled(Source, Target, Rect.x(), Rect.y());
  else
    Tile(Source, Target);
}

bool ComposePicture(const TComposeJob& Job, TComposeResult& Result)
{
  Result.Code = -1;
  QImage Source;
  TPictureInfo Info;
  const auto Wanted = [&Job](const QSize& Full) { return DecodeSizeFor(Job, Full); };
  if (!LoadPictureFile(Job.FileName, Source, &Info, Wanted)) {
    Result.Code = 0;
    return false;
  }
  if (!AcceptablePictureSize(Job.DeskWidth, Job.DeskHeight))
    throw std::runtime_error("desktop size out of range");
  QImage Target(Job.DeskWidth, Job.DeskHeight, TargetFormat(Source, Info.Paletted));
  if (Target.isNull())
    throw std::bad_alloc();
  Target.fill(Qt::black); // a new bitmap is black
  const QSize Full = Info.FullSize;
  Result.Rule = ConcreteRule(ValidPosition(Job.Position), Full.width(), Full.height(),
                             Job.DeskWidth, Job.DeskHeight);
  Result.Placed =
      PlacedRect(Result.Rule, Full.width(), Full.height(), Job.DeskWidth, Job.DeskHeight);
  DrawByRule(Result.Rule, Source, Target, Result.Placed, Job.DeskColor);
  Source = QImage(); // two whole bitmaps at most
  if (!Job.CalStylePath.empty()) {
    try {
      const TCalendar Calendar(Job.CalStylePath);
      Calendar.Draw(Target, Job.CalText, Job.CalX, Job.CalY, Job.CalOpacity);
    } catch (...) {
      Result.Code = 10;
    }
  }
  std::string Bytes = WriteBmp(Target);
  Target = QImage();
  if (Bytes.empty() || !WriteFileAtomic(Job.TargetFile, Bytes)) {
    Result.Code = 40;
    return false;
  }
  return true;
}
