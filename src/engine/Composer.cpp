#include "engine/Composer.h"

#include "calendar/Class_Calendar.h"
#include "core/FailureLog.h"
#include "engine/BlurFill.h"
#include "engine/BmpCodec.h"
#include "engine/Class_RowPipe.h"
#include "engine/PictureLimits.h"
#include "engine/PictureLoader.h"
#include "engine/Placement.h"
#include "engine/Resampler.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <new>
#include <stdexcept>

namespace {
QSize DecodeSizeFor(const TComposeJob& Job, const QSize& Full);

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
  // The row's pixels, not its stride: the target may be a view into a wider bitmap.
  const size_t Bytes = size_t(Target.width()) * size_t(Target.depth() / 8);
  for (int Y = SH; Y < Target.height(); ++Y)
    std::memcpy(Target.scanLine(Y), Target.constScanLine(Y - SH), Bytes);
}

QImage NewTarget(const TComposeJob& Job, QImage::Format Format)
{
  if (!AcceptablePictureSize(Job.DeskWidth, Job.DeskHeight))
    throw std::runtime_error("desktop size out of range");
  // Drawn straight into the caller's pixels when they fit: no bitmap of our own, no copy.
  QImage* Into = Job.Into;
  if (Into && Into->width() == Job.DeskWidth && Into->height() == Job.DeskHeight &&
      Into->format() == Format)
    return QImage(Into->bits(), Into->width(), Into->height(), Into->bytesPerLine(), Format);
  QImage Target(Job.DeskWidth, Job.DeskHeight, Format);
  if (Target.isNull())
    throw std::bad_alloc();
  return Target;
}

void Place(const TComposeJob& Job, const QSize& Full, TComposeResult& Result)
{
  Result.Rule = ConcreteRule(ValidPosition(Job.Position), Full.width(), Full.height(),
                             Job.DeskWidth, Job.DeskHeight);
  Result.Placed =
      PlacedRect(Result.Rule, Full.width(), Full.height(), Job.DeskWidth, Job.DeskHeight);
}

// Draws a JPEG or PNG onto the target as its rows are decoded, so that the decoded picture
// never exists as a whole: scaled through the row scaler, or copied row by row where the rule
// draws it unscaled (only the rows and columns that reach the desktop are kept). Transparent
// rows are scaled premultiplied into a desktop-sized part that Finish paints on, as DrawScaled
// does with a whole picture; unscaled, they are declined.
class TStreamComposer : public TRowReceiver {
public:
  TStreamComposer(const TComposeJob& Job, TComposeResult& Result, QImage& Target)
      : FJob(Job), FResult(Result), FTarget(Target)
  {
  }
  bool Begin(const TPictureInfo& Info, const QSize& Decoded, QImage::Format Format) override
  {
    Place(FJob, Info.FullSize, FResult);
    const bool Scales = RuleScales(FResult.Rule);
    const bool Alpha = Format == QImage::Format_ARGB32;
    if ((Format != QImage::Format_RGB888 && !(Alpha && Scales)) ||
        (!Scales && Decoded != Info.FullSize))
      return false;
    FTarget = NewTarget(FJob, Alpha ? QImage::Format_RGB32 : Format);
    if (RuleFills(FResult.Rule))
      FTarget.fill(QColor::fromRgb(FJob.DeskColor | 0xFF000000u));
    else if (Alpha) // a new bitmap is black; the transparent parts show it
      FTarget.fill(Qt::black);
    FWidth = Decoded.width();
    FHeight = Decoded.height();
    if (Alpha)
      BeginPart();
    else if (Scales)
      FScaler = std::make_unique<TRowScaler>(FWidth, FHeight, FTarget, FResult.Placed, 3);
    if (FResult.Rule == bpBlurFill)
      FBackdrop = std::make_unique<TBlurBackdrop>(
          Decoded, Alpha ? QImage::Format_ARGB32_Premultiplied : Format, FTarget.size());
    return true;
  }
  void Row(const uchar* Pixels, int Y) override
  {
    if (!FRow.isNull())
      Pixels = Premultiplied(Pixels);
    if (FBackdrop)
      FBackdrop->PushRow(Pixels, Y);
    if (FScaler)
      FScaler->PushRow(Pixels, Y);
    else if (FResult.Rule == bpTile)
      TileRow(Pixels, Y);
    else
      CentreRow(Pixels, Y);
  }
  // After the last row: paints the scaled transparent picture on, and the blurred bars.
  void Finish()
  {
    if (!FPart.isNull()) {
      QPainter P(&FTarget);
      P.drawImage(FClip.topLeft(), FPart);
    }
    if (FBackdrop)
      FBackdrop->DrawBars(FTarget, FResult.Placed, FJob.DeskColor);
  }

private:
  void BeginPart()
  {
    FClip = FResult.Placed.intersected(FTarget.rect());
    if (FClip.isEmpty())
      return;
    FPart = QImage(FClip.size(), QImage::Format_ARGB32_Premultiplied);
    FRow = QImage(FWidth, 1, QImage::Format_ARGB32);
    if (FPart.isNull() || FRow.isNull())
      throw std::bad_alloc();
    FScaler = std::make_unique<TRowScaler>(FWidth, FHeight, FPart,
                                           FResult.Placed.translated(-FClip.topLeft()), 4);
  }
  // Premultiplied by the same conversion DrawScaled applies to a whole picture.
  const uchar* Premultiplied(const uchar* Pixels)
  {
    FRow.reinterpretAsFormat(QImage::Format_ARGB32);
    std::memcpy(FRow.bits(), Pixels, size_t(FWidth) * 4);
    FRow.convertTo(QImage::Format_ARGB32_Premultiplied);
    return FRow.constBits();
  }
  void CentreRow(const uchar* Pixels, int Y)
  {
    const QPoint At = FResult.Placed.topLeft();
    const int TY = At.y() + Y;
    const int First = std::max(0, -At.x());
    const int Last = std::min(FWidth, FTarget.width() - At.x());
    if (TY < 0 || TY >= FTarget.height() || First >= Last)
      return;
    std::memcpy(FTarget.scanLine(TY) + size_t(At.x() + First) * 3, Pixels + size_t(First) * 3,
                size_t(Last - First) * 3);
  }
  // Tiles start at the desktop's top-left corner; row Y of the picture is every FHeight-th row.
  void TileRow(const uchar* Pixels, int Y)
  {
    for (int TY = Y; TY < FTarget.height(); TY += FHeight) {
      uchar* Out = FTarget.scanLine(TY);
      for (int X = 0; X < FTarget.width(); X += FWidth)
        std::memcpy(Out + size_t(X) * 3, Pixels, size_t(std::min(FWidth, FTarget.width() - X)) * 3);
    }
  }

  const TComposeJob& FJob;
  TComposeResult& FResult;
  QImage& FTarget;
  std::unique_ptr<TRowScaler> FScaler;
  std::unique_ptr<TBlurBackdrop> FBackdrop;
  int FWidth = 0;
  int FHeight = 0;
  QRect FClip;  // of the transparent picture's part
  QImage FPart; // premultiplied, FClip's size
  QImage FRow;  // one premultiplied source row
};

// The whole picture decoded first, then drawn by its rule. False when it does not load.
bool DrawWholePicture(const TComposeJob& Job, TComposeResult& Result, QImage& Target)
{
  QImage Source;
  TPictureInfo Info;
  const auto Wanted = [&Job](const QSize& Full) { return DecodeSizeFor(Job, Full); };
  if (!LoadPictureFile(Job.FileName, Source, &Info, Wanted))
    return false;
  Place(Job, Info.FullSize, Result);
  // Unscaled rules draw the picture at its full size, which one reduced to fit the memory budget
  // no longer has.
  if (!RuleScales(Result.Rule) && Source.size() != Info.FullSize)
    return false;
  Target = NewTarget(Job, TargetFormat(Source, Info.Paletted));
  // Scaling works on premultiplied pixels; converting in place spares a second whole copy.
  if (RuleScales(Result.Rule) && Source.format() == QImage::Format_ARGB32)
    Source = std::move(Source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // A new bitmap is black; only a picture with transparent parts can leave some of it showing.
  if (Source.hasAlphaChannel() && !RuleFills(Result.Rule))
    Target.fill(Qt::black);
  DrawByRule(Result.Rule, Source, Target, Result.Placed, Job.DeskColor);
  return true;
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

namespace {
// Streamed where the reader can, else decoded whole first. False when the picture does not load.
bool DrawPicture(const TComposeJob& Job, TComposeResult& Result, QImage& Target)
{
  TStreamComposer Stream(Job, Result, Target);
  TRowPipe Pipe(Stream); // the rows are drawn beside the decoding of the next ones
  const auto Wanted = [&Job](const QSize& Full) { return DecodeSizeFor(Job, Full); };
  const TStreamResult Streamed = StreamPictureFile(Job.FileName, Pipe, Wanted);
  if (Streamed == TStreamResult::Done) {
    Pipe.Finish();
    Stream.Finish();
    return true;
  }
  return Streamed != TStreamResult::Failed && DrawWholePicture(Job, Result, Target);
}

// The calendar with its stamp for the job's desktop; a failure is kept to be reported only once
// the picture is known to be drawn.
struct TPreparedCalendar {
  std::unique_ptr<TCalendar> Calendar;
  TCalStamp Stamp;
  std::exception_ptr Failure;
};

TPreparedCalendar PrepareCalendar(const TComposeJob& Job)
{
  TPreparedCalendar Prepared;
  if (Job.CalStylePath.empty())
    return Prepared;
  try {
    Prepared.Calendar = std::make_unique<TCalendar>(Job.CalStylePath);
    Prepared.Stamp = Prepared.Calendar->Stamp(QSize(Job.DeskWidth, Job.DeskHeight), Job.CalText,
                                              Job.CalX, Job.CalY, Job.CalOpacity);
  } catch (...) {
    Prepared.Failure = std::current_exception();
  }
  return Prepared;
}
} // namespace

void DrawByRule(TBGPos Rule, const QImage& Source, QImage& Target, const QRect& Rect,
                uint32_t DeskColor)
{
  if (RuleFills(Rule))
    Target.fill(QColor::fromRgb(DeskColor | 0xFF000000u));
  if (Rule == bpBlurFill)
    DrawBlurredBars(Source, Target, Rect, DeskColor);
  if (RuleScales(Rule))
    DrawScaled(Source, Target, Rect);
  else if (Rule == bpCenter)
    DrawUnscaled(Source, Target, Rect.x(), Rect.y());
  else
    Tile(Source, Target);
}

bool ComposePicture(const TComposeJob& Job, TComposeResult& Result)
{
  Result.Code = ncNone;
  QImage Target;
  // The calendar's texts are drawn (the first text a process draws loads the fonts) on a thread
  // of its own while this one decodes the picture; the large buffers stay with this thread's
  // memory, which gives them back once freed. Should no thread be had, the calendar is drawn
  // here afterwards.
  std::future<TPreparedCalendar> Stamping;
  if (!Job.CalStylePath.empty())
    Stamping = std::async(std::launch::async | std::launch::deferred,
                          [&Job] { return PrepareCalendar(Job); });
  const bool Drawn = DrawPicture(Job, Result, Target);
  TPreparedCalendar Calendar = Stamping.valid() ? Stamping.get() : TPreparedCalendar();
  if (!Drawn) {
    Result.Code = ncLoadFailed;
    return false;
  }
  if (!Job.CalStylePath.empty()) {
    try {
      if (Calendar.Failure)
        std::rethrow_exception(Calendar.Failure);
      Calendar.Calendar->Blend(Calendar.Stamp, Target);
    } catch (...) {
      LogCurrentFailure("the calendar");
      Result.Code = ncCalendarFailed;
    }
  }
  if (Job.Into) {
    *Job.Into = std::move(Target);
    return true;
  }
  if (!SaveBmpFile(Target, Job.TargetFile)) {
    Result.Code = ncSaveFailed;
    return false;
  }
  return true;
}
