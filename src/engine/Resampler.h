#pragma once
// Scales a whole picture into a rectangle of another picture, clipped to that picture: area
// averaging along an axis that shrinks, smooth (linear) interpolation along one that grows.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

struct TTaps;

// Scales a picture that arrives row by row, top to bottom, into Target's pixels within Rect
// (clipped to Target): the whole picture maps onto Rect. Only a few rows are held at a time, so
// a decoder can feed it without the whole picture in memory. Channels: 3 for RGB888, 4 for
// RGB32 or premultiplied ARGB32; the target has the same layout.
class TRowScaler {
public:
  TRowScaler(int SrcWidth, int SrcHeight, QImage& Target, const QRect& Rect, int Channels);
  ~TRowScaler();
  TRowScaler(const TRowScaler&) = delete;
  TRowScaler& operator=(const TRowScaler&) = delete;

  // Rows outside this range do not reach the visible part and may be skipped.
  int FirstRowNeeded() const { return FFirstRow; }
  int LastRowNeeded() const { return FLastRow; }
  // Source row Y (SrcWidth * Channels bytes); rows must come in order.
  void PushRow(const uchar* Pixels, int Y);

private:
  void EmitRow(int Row);
  void MakeFixedColumns(int SrcWidth);

  QImage& FTarget;
  QRect FClip;
  int FChannels;
  std::unique_ptr<TTaps> FCols, FRows;
  int FFirstRow = 0;
  int FLastRow = -1;
  int FRing = 1;
  int FNext = 0;
  size_t FRowLen = 0;
  int FColTaps = 0; // source pixels per output pixel across, when all read the same number
  std::vector<int> FColFirst;
  std::vector<uint32_t> FColWeights;
  std::vector<uint32_t> FAcross; // the last FRing rows, scaled across
  std::vector<uint32_t> FSum;
};

// Draws all of Source scaled to Rect (in Target's coordinates). Any pixel formats; the fast path
// is Source and Target both RGB888 or both RGB32.
void DrawScaled(const QImage& Source, QImage& Target, const QRect& Rect);
// Draws all of Source enlarged to Rect, only within Clip: linear interpolation in 8-bit steps,
// coarser than DrawScaled and a fraction of its work, for pictures smooth in themselves (a
// blurred backdrop). Source and Target both RGB888 or both RGB32.
void EnlargeSmooth(const QImage& Source, QImage& Target, const QRect& Rect, const QRect& Clip);
// Draws Source unscaled with its top-left corner at (X, Y), clipped to Target.
void DrawUnscaled(const QImage& Source, QImage& Target, int X, int Y);
