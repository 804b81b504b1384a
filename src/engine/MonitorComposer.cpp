#include "engine/MonitorComposer.h"

#include "calendar/Class_Calendar.h"
#include "core/FailureLog.h"
#include "engine/BmpCodec.h"

#include <QImage>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <future>

namespace {
// A monitor's part of the desktop bitmap, sharing its pixels.
QImage MonitorView(QImage& Desk, const TMonitorPart& Part)
{
  const QRect Area = QRect(Part.X, Part.Y, Part.Width, Part.Height).intersected(Desk.rect());
  if (Area.isEmpty())
    return {};
  uchar* Origin = Desk.bits() + qsizetype(Area.y()) * Desk.bytesPerLine() +
                  qsizetype(Area.x()) * (Desk.depth() / 8);
  return QImage(Origin, Area.width(), Area.height(), Desk.bytesPerLine(), Desk.format());
}

struct TMonitorImage {
  QImage Image; // the monitor's view of the desktop bitmap; a bitmap of its own if not drawn there
  bool Loaded = false;
  bool InPlace = false; // drawn straight into the desktop bitmap
};

// View: the monitor's part of the desktop bitmap, or a null image when the monitor lies outside
// it. The picture is drawn into it when its format allows, else into a bitmap of its own.
TMonitorImage ComposeOne(const TMonitorComposeJob& Job, const TMonitorPart& Part, QImage View)
{
  TMonitorImage Out;
  const uchar* Pixels = View.constBits();
  Out.Image = std::move(View);
  TComposeJob One;
  One.FileName = Part.FileName;
  One.DeskWidth = Part.Width;
  One.DeskHeight = Part.Height;
  One.DeskColor = Job.DeskColor;
  One.Position = Part.Position;
  One.Into = &Out.Image;
  TComposeResult Ignored;
  Out.Loaded = ComposePicture(One, Ignored);
  Out.InPlace = Pixels && Out.Image.constBits() == Pixels;
  return Out;
}

// Each monitor's picture, several at a time where there are cores for it. Each composition draws
// into its monitor's part of the desktop bitmap and holds one picture's decoding buffers, so
// memory beyond the desktop bitmap grows with the number running at once, never with the
// pictures' sizes beyond the one-picture budget. The views are made here, on one thread: taking
// the desktop bitmap's pixels is not safe from several at once.
std::vector<TMonitorImage> ComposeAll(const TMonitorComposeJob& Job, QImage& Desk)
{
  const size_t Count = Job.Monitors.size();
  const size_t AtOnce = size_t(std::max(1, QThread::idealThreadCount()));
  std::vector<TMonitorImage> Images(Count);
  for (size_t First = 0; First < Count; First += AtOnce) {
    std::vector<std::future<TMonitorImage>> Running;
    for (size_t I = First; I < std::min(Count, First + AtOnce); ++I)
      Running.push_back(std::async(std::launch::async | std::launch::deferred, ComposeOne,
                                   std::cref(Job), std::cref(Job.Monitors[I]),
                                   MonitorView(Desk, Job.Monitors[I])));
    for (size_t I = 0; I < Running.size(); ++I)
      Images[First + I] = Running[I].get();
  }
  return Images;
}
} // namespace

bool ComposeMonitors(const TMonitorComposeJob& Job, TComposeResult& Result, std::string* Failed)
{
  Result.Code = ncNone;
  QImage Desk(Job.DeskWidth, Job.DeskHeight, QImage::Format_RGB888);
  if (Desk.isNull())
    throw std::bad_alloc();
  Desk.fill(QColor::fromRgb(Job.DeskColor | 0xFF000000u));
  std::vector<TMonitorImage> Images = ComposeAll(Job, Desk);
  {
    QPainter P(&Desk);
    for (size_t I = 0; I < Images.size(); ++I) {
      if (!Images[I].Loaded) {
        Result.Code = ncLoadFailed;
        if (Failed)
          *Failed = Job.Monitors[I].FileName;
        return false;
      }
      if (!Images[I].InPlace)
        P.drawImage(Job.Monitors[I].X, Job.Monitors[I].Y, Images[I].Image);
      Images[I].Image = QImage(); // freed as soon as it is placed
    }
  }
  if (!Job.CalStylePath.empty() && Job.Primary >= 0 && size_t(Job.Primary) < Job.Monitors.size()) {
    try {
      QImage Primary = MonitorView(Desk, Job.Monitors[size_t(Job.Primary)]);
      if (!Primary.isNull())
        TCalendar(Job.CalStylePath).Draw(Primary, Job.CalText, Job.CalX, Job.CalY, Job.CalOpacity);
    } catch (...) {
      LogCurrentFailure("the calendar");
      Result.Code = ncCalendarFailed;
    }
  }
  if (Job.Into) {
    *Job.Into = std::move(Desk);
    return true;
  }
  if (!SaveBmpFile(Desk, Job.TargetFile)) {
    Result.Code = ncSaveFailed;
    return false;
  }
  return true;
}
