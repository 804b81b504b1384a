#include "engine/Class_Extended.h"

#include <cmath>
#include <cstdint>

namespace {
__extension__ using TWide = unsigned __int128;

int BitLength(TWide V)
{
  int N = 0;
  while (V) {
    V >>= 1;
    ++N;
  }
  return N;
}

// Shifts right by Shift bits, rounding to nearest with ties to even; Sticky tells whether
// non-zero bits were already lost below V.
TWide ShiftRound(TWide V, int Shift, bool Sticky)
{
  if (Shift <= 0)
    return V << -Shift;
  if (Shift > 127)
    return 0;
  const TWide Kept = V >> Shift;
  const TWide Rest = V - (Kept << Shift);
  const TWide Half = TWide(1) << (Shift - 1);
  if (Rest > Half || (Rest == Half && (Sticky || (Kept & 1))))
    return Kept + 1;
  return Kept;
}
} // namespace

TExtended TExtended::FromParts(uint64_t Mantissa, int Exponent)
{
  TExtended R;
  R.FMantissa = Mantissa;
  R.FExponent = Mantissa ? Exponent : 0;
  return R;
}

namespace {
// Value = V * 2^Exponent (exact, plus Sticky lost bits below V), rounded to 64 bits.
TExtended Normalised(TWide V, int Exponent, bool Sticky)
{
  if (V == 0)
    return TExtended::FromParts(0, 0);
  int Shift = BitLength(V) - 64;
  TWide M = ShiftRound(V, Shift, Sticky);
  if (BitLength(M) > 64) { // rounding carried into a new bit
    M >>= 1;
    ++Shift;
  }
  return TExtended::FromParts(static_cast<uint64_t>(M), Exponent + Shift);
}
} // namespace

TExtended TExtended::FromInt(int64_t Value)
{
  return Value <= 0 ? TExtended() : Normalised(static_cast<TWide>(Value), 0, false);
}

TExtended TExtended::FromDouble(double Value)
{
  if (!(Value > 0) || !std::isfinite(Value))
    return {};
  int E = 0;
  const double F = std::frexp(Value, &E); // Value = F * 2^E, 0.5 <= F < 1
  const auto M = static_cast<uint64_t>(std::ldexp(F, 53));
  return Normalised(M, E - 53, false);
}

TExtended TExtended::Quotient(int64_t A, int64_t B)
{
  if (A <= 0 || B <= 0)
    return {};
  // Scale A so that the integer quotient carries at least 66 significant bits.
  const int Shift = 66 - BitLength(static_cast<TWide>(A)) + BitLength(static_cast<TWide>(B));
  const TWide N = static_cast<TWide>(A) << Shift;
  const TWide Q = N / static_cast<TWide>(B);
  const bool Sticky = Q * static_cast<TWide>(B) != N;
  return Normalised(Q, -Shift, Sticky);
}

TExtended TExtended::Times(int64_t Factor) const
{
  if (Factor <= 0 || FMantissa == 0)
    return {};
  return Normalised(static_cast<TWide>(FMantissa) * static_cast<TWide>(Factor), FExponent, false);
}

TExtended TExtended::AbsDiff(const TExtended& Other) const
{
  const TExtended& Big = Compare(Other) >= 0 ? *this : Other;
  const TExtended& Small = Compare(Other) >= 0 ? Other : *this;
  if (Small.FMantissa == 0)
    return Big;
  const int Gap = Big.FExponent - Small.FExponent;
  if (Gap > 63) // the smaller value only nudges the last bit; it cannot tip a comparison here
    return Big;
  const TWide Diff = (static_cast<TWide>(Big.FMantissa) << Gap) - Small.FMantissa;
  return Normalised(Diff, Small.FExponent, false);
}

int TExtended::Compare(const TExtended& O) const
{
  if (FMantissa == 0 || O.FMantissa == 0)
    return (FMantissa != 0) - (O.FMantissa != 0);
  if (FExponent != O.FExponent)
    return FExponent < O.FExponent ? -1 : 1;
  if (FMantissa != O.FMantissa)
    return FMantissa < O.FMantissa ? -1 : 1;
  return 0;
}

int64_t TExtended::Round() const
{
  if (FMantissa == 0 || FExponent < -65)
    return 0;
  if (FExponent >= 0) // at least 2^63: beyond any size this program handles
    return INT64_MAX;
  return static_cast<int64_t>(ShiftRound(FMantissa, -FExponent, false));
}

long double TExtended::ToLongDouble() const
{
  return std::ldexp(static_cast<long double>(FMantissa), FExponent);
}

TExtended TExtended::PointThree()
{
  return FromParts(11068046444225730970ULL, -65);
}

TExtended TExtended::PointOne()
{
  return FromParts(14757395258967641293ULL, -67);
}
