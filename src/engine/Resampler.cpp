#include "engine/Resampler.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {
constexpr int WeightBits = 12;
constexpr int WeightOne = 1 << WeightBits;

// The source pixels that make one output pixel along one axis, with weights summing to
// WeightOne.
struct TTaps {
  std::vector<int> First;  // per output pixel
  std::vector<int> Count;  // per output pixel
  std::vector<int> Offset; // into Weights
  std::vector<int> Weights;
};

// Output pixels From .. To-1 of an axis where Src source pixels map onto Dst output pixels.
TTaps MakeTaps(int Src, int Dst, int From, int To)
{
  TTaps T;
  const double Scale = double(Src) / Dst; // source pixels per output pixel
  std::vector<double> W;
  for (int j = From; j < To; ++j) {
    W.clear();
    int First = 0;
    if (Scale >= 1.0) { // area averaging: the share of each source pixel in the output pixel
      const double Lo = j * Scale, Hi = (j + 1) * Scale;
      First = std::min(static_cast<int>(Lo), Src - 1);
      const int Last = std::min(static_cast<int>(std::ceil(Hi)), Src);
      for (int i = First; i < Last; ++i)
        W.push_back(std::min<double>(Hi, i + 1) - std::max<double>(Lo, i));
    } else { // linear interpolation between the two nearest source centres
      const double Centre = std::clamp((j + 0.5) * Scale - 0.5, 0.0, double(Src - 1));
      First = std::min(static_cast<int>(Centre), std::max(Src - 2, 0));
      const double Frac = Centre - First;
      W.push_back(1.0 - Frac);
      if (Src > 1)
        W.push_back(Frac);
    }
    double Sum = 0;
    for (double V : W)
      Sum += V;
    if (!(Sum > 0)) { // floating-point slack at the far edge
      W.assign(1, 1.0);
      Sum = 1.0;
    }
    T.First.push_back(First);
    T.Count.push_back(static_cast<int>(W.size()));
    T.Offset.push_back(static_cast<int>(T.Weights.size()));
    int Given = 0, Biggest = 0;
    for (size_t k = 0; k < W.size(); ++k) {
      const int Q = static_cast<int>(std::lround(W[k] / Sum * WeightOne));
      T.Weights.push_back(Q);
      Given += Q;
      if (Q > T.Weights[T.Offset.back() + Biggest])
        Biggest = static_cast<int>(k);
    }
    T.Weights[T.Offset.back() + Biggest] += WeightOne - Given; // exact sum, no drift
  }
  return T;
}

// Scales Source (Channels bytes per pixel) into Target's pixels Clip, where the whole source
// maps onto Rect. Vertical pass into a row of sums, then the horizontal pass.
template <int Channels>
void ScaleBytes(const QImage& Source, QImage& Target, const QRect& Rect, const QRect& Clip)
{
  const int SW = Source.width(), SH = Source.height();
  const TTaps Cols =
      MakeTaps(SW, Rect.width(), Clip.left() - Rect.left(), Clip.right() + 1 - Rect.left());
  const TTaps Rows =
      MakeTaps(SH, Rect.height(), Clip.top() - Rect.top(), Clip.bottom() + 1 - Rect.top());
  // Only the source columns some output pixel reads.
  const int C0 = Cols.First.front();
  const int C1 = Cols.First.back() + Cols.Count.back();
  const size_t RowLen = size_t(C1 - C0) * Channels;
  std::vector<uint32_t> Sum(RowLen);
  for (int y = 0; y < Clip.height(); ++y) {
    std::fill(Sum.begin(), Sum.end(), 0u);
    for (int k = 0; k < Rows.Count[y]; ++k) {
      const uint32_t W = static_cast<uint32_t>(Rows.Weights[Rows.Offset[y] + k]);
      const uchar* In = Source.constScanLine(Rows.First[y] + k) + size_t(C0) * Channels;
      for (size_t i = 0; i < RowLen; ++i)
        Sum[i] += In[i] * W;
    }
    uchar* Out = Target.scanLine(Clip.top() + y) + size_t(Clip.left()) * Channels;
    for (int x = 0; x < Clip.width(); ++x) {
      const uint32_t* S = Sum.data() + size_t(Cols.First[x] - C0) * Channels;
      const int* W = Cols.Weights.data() + Cols.Offset[x];
      for (int c = 0; c < Channels; ++c) {
        uint32_t Acc = 0;
        for (int k = 0; k < Cols.Count[x]; ++k)
          Acc += S[k * Channels + c] * static_cast<uint32_t>(W[k]);
        Out[x * Channels + c] = static_cast<uchar>((uint64_t(Acc) + (1u << 23)) >> 24);
      }
    }
  }
}

int ChannelsOf(QImage::Format F)
{
  switch (F) {
  case QImage::Format_RGB888:
    return 3;
  case QImage::Format_RGB32:
  case QImage::Format_ARGB32_Premultiplied:
    return 4;
  default:
    return 0;
  }
}
} // namespace

void DrawScaled(const QImage& Source, QImage& Target, const QRect& Rect)
{
  const QRect Clip = Rect.intersected(Target.rect());
  if (Source.isNull() || Clip.isEmpty())
    return;
  const int Channels = ChannelsOf(Source.format());
  if (Channels && Source.format() == Target.format()) {
    if (Channels == 3)
      ScaleBytes<3>(Source, Target, Rect, Clip);
    else
      ScaleBytes<4>(Source, Target, Rect, Clip);
    return;
  }
  // Other formats: scale in a 32-bit form (premultiplied where there is alpha, so that
  // transparent pixels do not bleed their colour), then paint the result in.
  const QImage::Format Work =
      Source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  const QImage Src32 = Source.format() == Work ? Source : Source.convertToFormat(Work);
  QImage Part(Clip.size(), Work);
  if (Part.isNull() || Src32.isNull())
    throw std::bad_alloc();
  ScaleBytes<4>(Src32, Part, Rect.translated(-Clip.topLeft()), Part.rect());
  QPainter P(&Target);
  P.drawImage(Clip.topLeft(), Part);
}

void DrawUnscaled(const QImage& Source, QImage& Target, int X, int Y)
{
  const QRect Clip = QRect(X, Y, Source.width(), Source.height()).intersected(Target.rect());
  if (Source.isNull() || Clip.isEmpty())
    return;
  if (Source.format() == Target.format() && !Source.hasAlphaChannel()) {
    const size_t Bytes = size_t(Clip.width()) * Source.depth() / 8;
    const size_t Skip = size_t(Clip.left() - X) * Source.depth() / 8;
    for (int y = Clip.top(); y <= Clip.bottom(); ++y)
      std::memcpy(Target.scanLine(y) + size_t(Clip.left()) * Source.depth() / 8,
                  Source.constScanLine(y - Y) + Skip, Bytes);
    return;
  }
  QPainter P(&Target);
  P.drawImage(QPoint(X, Y), Source);
}
