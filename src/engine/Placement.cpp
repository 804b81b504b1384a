#include "engine/Placement.h"

#include "engine/ChangeBG.h"
#include "engine/Class_Extended.h"

#include <algorithm>
#include <cstdlib>

namespace {
bool LessThanPointThreeOf(int Src, int Desk)
{
  return TExtended::FromInt(Src) < TExtended::PointThree().Times(Desk);
}

// A side of at most 2^30 pixels: only a picture thousands of times wider than high comes near,
// and the clipped drawing needs nothing larger.
constexpr int64_t MaxSide = int64_t(1) << 30;

int RoundedScale(int Numerator, int Denominator, int Factor)
{
  const int64_t V = TExtended::Quotient(Numerator, Denominator).Times(Factor).Round();
  return static_cast<int>(std::min(V, MaxSide));
}
} // namespace

TBGPos AutoPosition(int32_t SrcWidth, int32_t SrcHeight, int32_t DeskWidth, int32_t DeskHeight)
{
  if (LessThanPointThreeOf(SrcWidth, DeskWidth) && LessThanPointThreeOf(SrcHeight, DeskHeight))
    return bpTile;
  // 0.5 x D is exact, so the test needs no rounding.
  if (2 * int64_t(SrcWidth) <= DeskWidth && 2 * int64_t(SrcHeight) <= DeskHeight)
    return bpCenter;
  const TExtended SrcRatio = TExtended::Quotient(SrcHeight, SrcWidth);
  const TExtended DeskRatio = TExtended::Quotient(DeskHeight, DeskWidth);
  if (SrcRatio.AbsDiff(DeskRatio) < TExtended::PointOne())
    return bpStretch;
  return AutoFitPosition(SrcWidth, SrcHeight, DeskWidth, DeskHeight);
}

TBGPos AutoFitPosition(int32_t SrcWidth, int32_t SrcHeight, int32_t DeskWidth, int32_t DeskHeight)
{
  // Rounding two quotients to 64 bits cannot reorder them for sizes below 2^31, so the exact
  // cross-multiplied test gives the extended result.
  return int64_t(DeskWidth) * SrcHeight >= int64_t(SrcWidth) * DeskHeight ? bpFitHeight
                                                                          : bpFitWidth;
}

TBGPos ValidPosition(int Position)
{
  return Position >= bpAuto && Position <= bpBlurFill ? static_cast<TBGPos>(Position) : bpAuto;
}

namespace {
// A picture whose fitted size is the desktop's leaves no bars to fill: it is plain Auto-fit.
TBGPos BlurFillRule(int SrcWidth, int SrcHeight, int DeskWidth, int DeskHeight)
{
  const TBGPos Fit = AutoFitPosition(SrcWidth, SrcHeight, DeskWidth, DeskHeight);
  const QSize Fitted = PlacedRect(Fit, SrcWidth, SrcHeight, DeskWidth, DeskHeight).size();
  return Fitted == QSize(DeskWidth, DeskHeight) ? Fit : bpBlurFill;
}
} // namespace

TBGPos ConcreteRule(TBGPos Position, int SrcWidth, int SrcHeight, int DeskWidth, int DeskHeight)
{
  switch (ValidPosition(Position)) {
  case bpAuto:
    return AutoPosition(SrcWidth, SrcHeight, DeskWidth, DeskHeight);
  case bpAutoFit:
    return AutoFitPosition(SrcWidth, SrcHeight, DeskWidth, DeskHeight);
  case bpBlurFill:
    return BlurFillRule(SrcWidth, SrcHeight, DeskWidth, DeskHeight);
  default:
    return Position;
  }
}

QRect PlacedRect(TBGPos Rule, int SrcWidth, int SrcHeight, int DeskWidth, int DeskHeight)
{
  switch (Rule) {
  case bpFitHeight: {
    const int NewWidth = RoundedScale(DeskHeight, SrcHeight, SrcWidth);
    return {(DeskWidth - NewWidth) / 2, 0, NewWidth, DeskHeight};
  }
  case bpFitWidth: {
    const int NewHeight = RoundedScale(DeskWidth, SrcWidth, SrcHeight);
    return {0, (DeskHeight - NewHeight) / 2, DeskWidth, NewHeight};
  }
  case bpStretch:
    return {0, 0, DeskWidth, DeskHeight};
  case bpCenter:
    return {(DeskWidth - SrcWidth) / 2, (DeskHeight - SrcHeight) / 2, SrcWidth, SrcHeight};
  case bpBlurFill:
    return PlacedRect(AutoFitPosition(SrcWidth, SrcHeight, DeskWidth, DeskHeight), SrcWidth,
                      SrcHeight, DeskWidth, DeskHeight);
  default:
    return {0, 0, SrcWidth, SrcHeight};
  }
}

bool RuleScales(TBGPos Rule)
{
  return Rule == bpFitHeight || Rule == bpFitWidth || Rule == bpStretch || Rule == bpBlurFill;
}

// Blurred fill too: behind a transparent picture the desktop colour shows as with Auto-fit.
bool RuleFills(TBGPos Rule)
{
  return Rule == bpFitHeight || Rule == bpFitWidth || Rule == bpCenter || Rule == bpBlurFill;
}

const char* RuleName(TBGPos Rule)
{
  static const char* const Names[] = {"Auto",    "AutoFit", "FitHeight", "FitWidth",
                                      "Stretch", "Center",  "Tile",      "BlurFill"};
  return Names[ValidPosition(Rule)];
}

int RoundedFraction(int Size, double Fraction)
{
  const bool Negative = Fraction < 0;
  // Far outside any target either way; keeps later coordinate arithmetic from overflowing.
  const auto Magnitude =
      std::min(TExtended::FromDouble(std::abs(Fraction)).Times(Size).Round(), MaxSide);
  return static_cast<int>(Negative ? -Magnitude : Magnitude);
}
