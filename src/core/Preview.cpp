// LoadPreview of Common.h: a picture file scaled down into a box, never enlarged.

#include "core/Common.h"

#include "engine/ChangeBG.h"

#include <QImage>
#include <QPainter>

namespace {
// Round(Num / Den) with exact halves to the even neighbour, in whole numbers so that no halves
// are lost to floating point. Num >= 0, Den > 0.
int64_t RoundDiv(int64_t Num, int64_t Den)
{
  const int64_t Q = Num / Den;
  const int64_t R2 = (Num % Den) * 2;
  if (R2 > Den || (R2 == Den && Q % 2 != 0))
    return Q + 1;
  return Q;
}

// The picture's size in the box: fit to height when the box is at least as wide, relative to
// its height, as the picture; fit to width otherwise. A side never drops below one pixel.
QSize FittedSize(int BoxW, int BoxH, int PicW, int PicH)
{
  if (PicW <= BoxW && PicH <= BoxH)
    return {PicW, PicH};
  int64_t W = BoxW;
  int64_t H = BoxH;
  if (int64_t(BoxW) * PicH >= int64_t(PicW) * BoxH)
    W = RoundDiv(int64_t(BoxH) * PicW, PicH);
  else
    H = RoundDiv(int64_t(BoxW) * PicH, PicW);
  return {static_cast<int>(std::max<int64_t>(W, 1)), static_cast<int>(std::max<int64_t>(H, 1))};
}

// The target at its new size. One that already has it keeps its pixels; a new one starts black.
void SizeTarget(QImage& Target, QSize Size)
{
  if (Target.size() == Size && !Target.isNull())
    return;
  Target = QImage(Size, QImage::Format_RGB32);
  Target.fill(Qt::black);
}
} // namespace

bool LoadPreview(int BoxWidth, int BoxHeight, const std::string& FileName, bool FixedSize,
                 QImage& Target)
{
  if (BoxWidth <= 0 || BoxHeight <= 0)
    return false;
  // Decoded no larger than the box needs where the format allows it: a preview of a large photo
  // then takes a fraction of the time and memory.
  const auto Wanted = [=](const QSize& Full) {
    return FittedSize(BoxWidth, BoxHeight, Full.width(), Full.height());
  };
  QImage Picture;
  TPictureInfo Info;
  if (!LoadPicture(FileName, Picture, &Info, Wanted) || Picture.isNull())
    return false;
  const QSize Size = FittedSize(BoxWidth, BoxHeight, Info.FullSize.width(), Info.FullSize.height());
  const QImage Scaled = Size == Picture.size()
                            ? Picture
                            : Picture.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (Scaled.isNull())
    return false;
  SizeTarget(Target, FixedSize ? QSize(BoxWidth, BoxHeight) : Size);
  QPainter Painter;
  if (!Painter.begin(&Target))
    return false;
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.drawImage(
      QPoint((Target.width() - Size.width()) / 2, (Target.height() - Size.height()) / 2), Scaled);
  return Painter.end();
}
