#pragma once
// Non-negative reals with a 64-bit mantissa, rounded to nearest with ties to even after every
// operation: the results of x87 extended arithmetic, reproduced exactly with integers so that
// placement decisions on the edge of a rule are the same with every compiler.

#include <cstdint>

class TExtended {
public:
  TExtended() = default;
  static TExtended FromInt(int64_t Value);
  static TExtended FromDouble(double Value); // negative values count as 0
  // Mantissa M with 2^63 <= M < 2^64 (or 0) times 2^Exponent.
  static TExtended FromParts(uint64_t Mantissa, int Exponent);

  static TExtended Quotient(int64_t A, int64_t B); // A / B, both > 0
  TExtended Times(int64_t Factor) const;           // Factor >= 0
  TExtended AbsDiff(const TExtended& Other) const;

  int Compare(const TExtended& Other) const; // <0, 0, >0
  bool operator<(const TExtended& O) const { return Compare(O) < 0; }
  bool operator<=(const TExtended& O) const { return Compare(O) <= 0; }
  bool operator==(const TExtended& O) const { return Compare(O) == 0; }

  // Nearest integer, an exact half to the even neighbour.
  int64_t Round() const;
  long double ToLongDouble() const;

  // The extended constants nearest to 3/10 and 1/10 (each a little above).
  static TExtended PointThree();
  static TExtended PointOne();

private:
  uint64_t FMantissa = 0;
  int FExponent = 0;
};
