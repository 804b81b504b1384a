/*
 * Draws pictures into a target image at another size or at their own, clipped to the target.
 * TRowScaler works in two passes: each source row pushed in is first scaled across into a ring of
 * wide sums, and an output row is summed down from the ring once its last source row has arrived.
 * Nothing is rounded to 8 bits until that second pass. DrawScaled feeds it a whole image, while
 * EnlargeSmooth is a separate path with coarser weights that holds just two enlarged rows.
 * Positions are worked out from the full rectangle and not from its visible part, so clipping does
 * not shift the picture.
 */
#include "engine/Resampler.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

// The source pixels that make one output pixel along one axis, with weights summing to
// WeightOne.
struct TTaps {
  // Index in the source of the first pixel read; the others follow it without gaps.
  std::vector<int> First;  // per output pixel
  std::vector<int> Count;  // per output pixel
  std::vector<int> Offset; // into Weights
  std::vector<int> Weights;
};

namespace {
// Both passes together scale by 2^24, so a full channel reaches 255 * 4096 * 4096 = 4,278,190,080,
// just below 2^32. One more bit would overflow the 32-bit sums.
constexpr int WeightBits = 12;
constexpr int WeightOne = 1 << WeightBits;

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
      // 5 pixels onto 2 give a scale of 2.5: output 0 spans 0 to 2.5 and takes pixels 0, 1 and 2
      // with shares 1, 1 and 0.5.
      const double Lo = j * Scale, Hi = (j + 1) * Scale;
      First = std::min(static_cast<int>(Lo), Src - 1);
      const int Last = std::min(static_cast<int>(std::ceil(Hi)), Src);
      for (int i = First; i < Last; ++i)
        W.push_back(std::min<double>(Hi, i + 1) - std::max<double>(Lo, i));
    } else { // linear interpolation between the two nearest source centres
      // Pixel centres lie at half positions, hence the two halves. With 2 pixels onto 4, output 1
      // has its centre at 1.5 * 0.5 - 0.5 = 0.25 and weighs the pixels 0.75 and 0.25. The clamp
      // repeats the edge pixel outside the outermost centres.
      const double Centre = std::clamp((j + 0.5) * Scale - 0.5, 0.0, double(Src - 1));
      // Stops at the last pixel but one so that the second tap exists; the last pixel is then
      // reached with Frac = 1.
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
    // The shares 1, 1 and 0.5 round to 1638, 1638 and 819, which is 4095; the missing 1 goes to
    // the first of the biggest. Without this a flat area would change its brightness slightly.
    T.Weights[T.Offset.back() + Biggest] += WeightOne - Given; // exact sum, no drift
  }
  return T;
}

template <int Channels> void ScaleAcross(const uchar* In, const TTaps& Cols, uint32_t* Out)
{
  const int Width = static_cast<int>(Cols.First.size());
  for (int x = 0; x < Width; ++x) {
    const uchar* S = In + size_t(Cols.First[x]) * Channels;
    const int* W = Cols.Weights.data() + Cols.Offset[x];
    // The sums stay scaled by WeightOne; EmitRow removes that factor together with its own.
    uint32_t Acc[Channels] = {};
    for (int k = 0; k < Cols.Count[x]; ++k)
      for (int c = 0; c < Channels; ++c)
        Acc[c] += S[k * Channels + c] * static_cast<uint32_t>(W[k]);
    for (int c = 0; c < Channels; ++c)
      Out[x * Channels + c] = Acc[c];
  }
}
// The same with every output pixel reading exactly Taps source pixels (short ones padded with
// zero weights), so that the inner loops unroll.
template <int Channels, int Taps>
void ScaleAcrossFixed(const uchar* In, const std::vector<int>& First,
                      const std::vector<uint32_t>& Weights, uint32_t* Out)
{
  const size_t Width = First.size();
  for (size_t x = 0; x < Width; ++x) {
    const uchar* S = In + size_t(First[x]) * Channels;
    // Weights lie Taps apart for each output pixel, so no Offset table is needed.
    const uint32_t* W = Weights.data() + x * Taps;
    uint32_t Acc[Channels] = {};
    for (int k = 0; k < Taps; ++k)
      for (int c = 0; c < Channels; ++c)
        Acc[c] += S[k * Channels + c] * W[k];
    for (int c = 0; c < Channels; ++c)
      Out[x * Channels + c] = Acc[c];
  }
}

// Turns the run-time tap count into a template argument. MakeFixedColumns lets through 1 to 4, so
// the default case stands for 4.
template <int Channels>
void ScaleAcrossFixed(int Taps, const uchar* In, const std::vector<int>& First,
                      const std::vector<uint32_t>& Weights, uint32_t* Out)
{
  switch (Taps) {
  case 1:
    return ScaleAcrossFixed<Channels, 1>(In, First, Weights, Out);
  case 2:
    return ScaleAcrossFixed<Channels, 2>(In, First, Weights, Out);
  case 3:
    return ScaleAcrossFixed<Channels, 3>(In, First, Weights, Out);
  default:
    return ScaleAcrossFixed<Channels, 4>(In, First, Weights, Out);
  }
}

// Bytes per pixel of the formats that can be scaled as they are, 0 for the rest. Plain ARGB32 is
// among the rest, since its colours must be premultiplied before averaging.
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
void ScaleRows(const QImage& Source, QImage& Target, const QRect& Rect, int Channels)
{
  TRowScaler Scaler(Source.width(), Source.height(), Target, Rect, Channels);
  for (int Y = Scaler.FirstRowNeeded(); Y <= Scaler.LastRowNeeded(); ++Y)
    Scaler.PushRow(Source.constScanLine(Y), Y);
}
} // namespace

TRowScaler::TRowScaler(int SrcWidth, int SrcHeight, QImage& Target, const QRect& Rect, int Channels)
    : FTarget(Target), FClip(Rect.intersected(Target.rect())), FChannels(Channels)
{
  // FCols stays null, which makes PushRow ignore the rows it is given.
  if (FClip.isEmpty() || SrcWidth <= 0 || SrcHeight <= 0)
    return;
  // The range counts from the left edge of Rect: with Rect starting at -100 and the clip at 0, the
  // first column made is 100.
  FCols = std::make_unique<TTaps>(MakeTaps(SrcWidth, Rect.width(), FClip.left() - Rect.left(),
                                           FClip.right() + 1 - Rect.left()));
  FRows = std::make_unique<TTaps>(MakeTaps(SrcHeight, Rect.height(), FClip.top() - Rect.top(),
                                           FClip.bottom() + 1 - Rect.top()));
  FFirstRow = FRows->First.front();
  FLastRow = FRows->First.back() + FRows->Count.back() - 1;
  // The ring must hold the tallest window of source rows; 4000 rows onto 1000 need 4.
  for (int Count : FRows->Count)
    FRing = std::max(FRing, Count);
  FRowLen = size_t(FClip.width()) * Channels;
  MakeFixedColumns(SrcWidth);
  FAcross.resize(FRowLen * size_t(FRing));
  FSum.resize(FRowLen);
}

// Defined here because TTaps is complete only in this file, and deleting the tables needs the
// complete type.
TRowScaler::~TRowScaler() = default;

// Repacks the column taps into windows of equal length for ScaleAcrossFixed. When it returns
// early, PushRow keeps to ScaleAcross.
void TRowScaler::MakeFixedColumns(int SrcWidth)
{
  int Taps = 0;
  for (int Count : FCols->Count)
    Taps = std::max(Taps, Count);
  if (Taps > 4 || Taps > SrcWidth)
    return; // strong shrinking keeps the general loop
  FColTaps = Taps;
  const size_t Width = FCols->First.size();
  FColFirst.resize(Width);
  FColWeights.assign(Width * size_t(Taps), 0);
  for (size_t x = 0; x < Width; ++x) {
    // Near the right edge the window starts earlier so that it stays inside the row.
    const int First = std::min(FCols->First[x], SrcWidth - Taps);
    FColFirst[x] = First;
    // With 10 source pixels, 3 taps and a window of 2 starting at 8, the start moves back to 7.
    // The weights then go to places 1 and 2, and place 0 keeps its zero.
    for (int k = 0; k < FCols->Count[x]; ++k)
      FColWeights[x * size_t(Taps) + size_t(FCols->First[x] - First + k)] =
          static_cast<uint32_t>(FCols->Weights[FCols->Offset[x] + k]);
  }
}

// Rows must come in ascending order with none left out between FFirstRow and FLastRow, because
// EmitRow takes it that the ring holds its whole window. Rows outside that range are dropped, so a
// reader may push all it decodes.
void TRowScaler::PushRow(const uchar* Pixels, int Y)
{
  if (!FCols || Y < FFirstRow || Y > FLastRow)
    return;
  // Row Y replaces row Y - FRing. No output row still waiting needs that one, since its window
  // ends at Y or later and is at most FRing high.
  uint32_t* Slot = FAcross.data() + size_t(Y % FRing) * FRowLen;
  if (FColTaps && FChannels == 3)
    ScaleAcrossFixed<3>(FColTaps, Pixels, FColFirst, FColWeights, Slot);
  else if (FColTaps)
    ScaleAcrossFixed<4>(FColTaps, Pixels, FColFirst, FColWeights, Slot);
  else if (FChannels == 3)
    ScaleAcross<3>(Pixels, *FCols, Slot);
  else
    ScaleAcross<4>(Pixels, *FCols, Slot);
  const int Rows = static_cast<int>(FRows->First.size());
  // One source row may finish several output rows when enlarging, or none when shrinking. FNext
  // carries over between calls, so each output row is written once, from the top down.
  while (FNext < Rows && FRows->First[FNext] + FRows->Count[FNext] - 1 <= Y)
    EmitRow(FNext++);
}

void TRowScaler::EmitRow(int Row)
{
  std::fill(FSum.begin(), FSum.end(), 0u);
  for (int k = 0; k < FRows->Count[Row]; ++k) {
    const uint32_t W = static_cast<uint32_t>(FRows->Weights[FRows->Offset[Row] + k]);
    // The same modulo as in PushRow finds the slot of each source row.
    const uint32_t* In = FAcross.data() + size_t((FRows->First[Row] + k) % FRing) * FRowLen;
    for (size_t i = 0; i < FRowLen; ++i)
      FSum[i] += In[i] * W;
  }
  uchar* Out = FTarget.scanLine(FClip.top() + Row) + size_t(FClip.left()) * FChannels;
  // Adding half of 2^24 before the shift rounds to nearest: 100 and 101 in equal parts make 100.5
  // and come out as 101.
  for (size_t i = 0; i < FRowLen; ++i)
    Out[i] = static_cast<uchar>((uint64_t(FSum[i]) + (1u << 23)) >> 24);
}

void DrawScaled(const QImage& Source, QImage& Target, const QRect& Rect)
{
  const QRect Clip = Rect.intersected(Target.rect());
  if (Source.isNull() || Clip.isEmpty())
    return;
  const int Channels = ChannelsOf(Source.format());
  // The direct path writes straight into the target, without an intermediate picture.
  if (Channels && Source.format() == Target.format()) {
    ScaleRows(Source, Target, Rect, Channels);
    return;
  }
  // Other formats: scale in a 32-bit form (premultiplied where there is alpha, so that
  // transparent pixels do not bleed their colour), then paint the result in.
  const QImage::Format Work =
      Source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  const QImage Src32 = Source.format() == Work ? Source : Source.convertToFormat(Work);
  QImage Part(Clip.size(), Work);
  // A failed allocation throws, whereas an empty source or clip just returns.
  if (Part.isNull() || Src32.isNull())
    throw std::bad_alloc();
  // Part covers the clip only, so Rect is moved until the clip's corner lies at 0, 0; the columns
  // and rows chosen stay the same.
  ScaleRows(Src32, Part, Rect.translated(-Clip.topLeft()), 4);
  QPainter P(&Target);
  P.drawImage(Clip.topLeft(), Part);
}

namespace {
// Linear interpolation along one axis in 8-bit steps: output pixel j between source pixels
// First[j] and First[j] + 1 (the same one at a one-pixel edge), Weight[j] / 256 of the latter.
struct TLinearSteps {
  std::vector<int> First;
  // Runs from 0 to 256 inclusive, so 8 bits would not hold it.
  std::vector<uint16_t> Weight;
};

// Uses the same centres as the enlarging branch of MakeTaps. With 2 pixels onto 4 the weights are
// 0, 64, 192 and 256, all with First 0.
TLinearSteps LinearSteps(int Src, int Dst, int From, int To)
{
  TLinearSteps S;
  const double Scale = double(Src) / Dst;
  for (int j = From; j < To; ++j) {
    const double Centre = std::clamp((j + 0.5) * Scale - 0.5, 0.0, double(Src - 1));
    const int First = std::min(static_cast<int>(Centre), std::max(Src - 2, 0));
    S.First.push_back(First);
    S.Weight.push_back(static_cast<uint16_t>(Src > 1 ? std::lround((Centre - First) * 256) : 0));
  }
  return S;
}

// A source row enlarged across into Out: one value per byte of the output row.
void EnlargeAcross(const uchar* Row, int Channels, int Last, const TLinearSteps& Cols,
                   std::vector<uint16_t>& Out)
{
  for (size_t x = 0; x < Cols.First.size(); ++x) {
    const uchar* A = Row + size_t(Cols.First[x]) * Channels;
    // The limit matters for a source one pixel wide, where both neighbours are the same pixel.
    const uchar* B = Row + size_t(std::min(Cols.First[x] + 1, Last)) * Channels;
    const uint32_t W = Cols.Weight[x];
    // 100 and 200 at weight 64 give (19200 + 12800 + 128) >> 8 = 125. The result stays within 255
    // and is kept in 16 bits for BlendDown.
    for (int c = 0; c < Channels; ++c)
      Out[x * Channels + c] = static_cast<uint16_t>((A[c] * (256 - W) + B[c] * W + 128) >> 8);
  }
}

// Two enlarged rows blended down; 255 * 256 + 128 fits 16 bits, so the loop runs on 16-bit
// lanes.
void BlendDown(const uint16_t* Upper, const uint16_t* Lower, uint16_t W, uchar* Out, size_t Count)
{
  const auto Keep = static_cast<uint16_t>(256 - W);
  for (size_t i = 0; i < Count; ++i)
    Out[i] = static_cast<uchar>(static_cast<uint16_t>(Upper[i] * Keep + Lower[i] * W + 128) >> 8);
}
} // namespace

// Source and Target must share one format with a whole byte for each channel, as the bytes are
// blended without conversion. Clip is in target coordinates, like Rect.
void EnlargeSmooth(const QImage& Source, QImage& Target, const QRect& Rect, const QRect& Clip)
{
  const QRect Area = Clip.intersected(Rect).intersected(Target.rect());
  if (Source.isNull() || Area.isEmpty())
    return;
  const int Channels = Source.depth() / 8;
  const int SrcW = Source.width(), SrcH = Source.height();
  const TLinearSteps Cols =
      LinearSteps(SrcW, Rect.width(), Area.left() - Rect.left(), Area.right() + 1 - Rect.left());
  const TLinearSteps Rows =
      LinearSteps(SrcH, Rect.height(), Area.top() - Rect.top(), Area.bottom() + 1 - Rect.top());
  const size_t Len = size_t(Area.width()) * Channels;
  std::vector<uint16_t> Upper(Len), Lower(Len);
  // The start value -1 also makes the first row fill both buffers; the test of Held below keeps
  // row 0 from passing as a step down from it.
  int Held = -1; // the source row in Upper; Lower holds the one below it
  for (size_t y = 0; y < Rows.First.size(); ++y) {
    const int Row = Rows.First[y];
    if (Row != Held) {
      // One row further down, Lower already holds the new upper row, so the swap saves enlarging
      // it again. Output rows between the same two source rows skip this block and are only
      // blended.
      if (Row == Held + 1 && Held >= 0)
        Upper.swap(Lower);
      else
        EnlargeAcross(Source.constScanLine(Row), Channels, SrcW - 1, Cols, Upper);
      // At the bottom edge the last row serves as its own neighbour.
      EnlargeAcross(Source.constScanLine(std::min(Row + 1, SrcH - 1)), Channels, SrcW - 1, Cols,
                    Lower);
      Held = Row;
    }
    uchar* Out = Target.scanLine(Area.top() + int(y)) + size_t(Area.left()) * Channels;
    BlendDown(Upper.data(), Lower.data(), Rows.Weight[y], Out, Len);
  }
}

void DrawUnscaled(const QImage& Source, QImage& Target, int X, int Y)
{
  const QRect Clip = QRect(X, Y, Source.width(), Source.height()).intersected(Target.rect());
  if (Source.isNull() || Clip.isEmpty())
    return;
  // Rows can be copied only when the formats match and nothing shows through; otherwise QPainter
  // converts and blends.
  if (Source.format() == Target.format() && !Source.hasAlphaChannel()) {
    const size_t Bytes = size_t(Clip.width()) * Source.depth() / 8;
    // The part of each source row left of the target: at X = -30 in RGB888 it is 90 bytes.
    const size_t Skip = size_t(Clip.left() - X) * Source.depth() / 8;
    for (int y = Clip.top(); y <= Clip.bottom(); ++y)
      std::memcpy(Target.scanLine(y) + size_t(Clip.left()) * Source.depth() / 8,
                  Source.constScanLine(y - Y) + Skip, Bytes);
    return;
  }
  QPainter P(&Target);
  P.drawImage(QPoint(X, Y), Source);
}
