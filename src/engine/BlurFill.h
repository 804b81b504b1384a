#pragma once
// The backdrop of the blurred fill: the picture enlarged to cover the whole desktop, blurred and
// darkened, drawn only into the bars that its fitted place leaves. All the work but the last
// enlargement is done on a small copy (the desktop's long side about 256 pixels), so that it
// costs next to nothing beside the fitted picture itself.

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>

class TRowScaler;

// Fed with the picture's rows as they are decoded, so that the picture is never held whole.
class TBlurBackdrop {
public:
  // A picture of Src pixels whose rows come in RowFormat (RGB888, RGB32 or premultiplied
  // ARGB32), for a desktop of Desk pixels.
  TBlurBackdrop(const QSize& Src, QImage::Format RowFormat, const QSize& Desk);
  ~TBlurBackdrop();
  TBlurBackdrop(const TBlurBackdrop&) = delete;
  TBlurBackdrop& operator=(const TBlurBackdrop&) = delete;

  // Source row Y; rows must come in order.
  void PushRow(const uchar* Pixels, int Y);
  // Once all rows are in: blurs and darkens the reduced copy and draws it into Target (the
  // desktop) everywhere outside Fitted. A transparent picture's shows the desktop colour
  // (0x00RRGGBB) through it, as the fitted picture does.
  void DrawBars(QImage& Target, const QRect& Fitted, uint32_t DeskColor);

private:
  QImage FSmall;
  std::unique_ptr<TRowScaler> FReducer;
};

// The same from a whole picture of any format.
void DrawBlurredBars(const QImage& Source, QImage& Target, const QRect& Fitted, uint32_t DeskColor);
