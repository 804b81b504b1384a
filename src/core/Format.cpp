/*
 * Expands a format string by copying its literal text and putting a rendered argument in place of
 * each placeholder. Format goes from one percent sign to the next, lets ParsePlaceholder decide
 * whether a placeholder starts there, and passes it to Render, which converts the argument and
 * pads the result. One TArgCursor serves the whole call, so placeholders must be rendered in text
 * order: each read decides which argument the next one gets.
 */
#include "core/Format.h"

#include "core/FormatParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {
// Characters, not bytes, of a UTF-8 text: continuation bytes do not count.
size_t CharCount(std::string_view S)
{
  size_t N = 0;
  for (char C : S)
    N += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
  return N;
}

// The first MaxChars characters, never splitting a multi-byte character.
std::string_view FirstChars(std::string_view S, size_t MaxChars)
{
  size_t Chars = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    // The count is compared before it is raised, so the cut falls just before the lead byte of the
    // first character too many: two characters of "aéb" end at byte 3.
    if ((static_cast<unsigned char>(S[I]) & 0xC0) != 0x80 && Chars++ == MaxChars)
      return S.substr(0, I);
  }
  return S;
}

std::string Padded(std::string Text, int Width, bool LeftAlign)
{
  const size_t Chars = CharCount(Text);
  // A width of -1 means none and must be caught before the cast to size_t, which would make it a
  // huge fill.
  if (Width <= 0 || Chars >= static_cast<size_t>(Width))
    return Text;
  const std::string Fill(static_cast<size_t>(Width) - Chars, ' ');
  return LeftAlign ? Text + Fill : Fill + Text;
}

// Integers are the program's 32-bit values where they fit, so -1 reads FFFFFFFF as it always did.
uint64_t AsUnsigned(int64_t V)
{
  if (V >= INT32_MIN && V <= INT32_MAX)
    return static_cast<uint32_t>(static_cast<int32_t>(V));
  return static_cast<uint64_t>(V);
}

std::string Digits(uint64_t V, int Base, int MinDigits)
{
  char Buf[32];
  auto [End, Ec] = std::to_chars(Buf, Buf + sizeof Buf, V, Base);
  std::string S(Buf, End);
  for (char& C : S)
    if (C >= 'a' && C <= 'f')
      C = static_cast<char>(C - 'a' + 'A');
  if (MinDigits > static_cast<int>(S.size()))
    S.insert(0, static_cast<size_t>(MinDigits) - S.size(), '0');
  return S;
}

std::string FormatInteger(int64_t V, char Type, int Precision)
{
  switch (Type) {
  case 'd': {
    // Negating in unsigned arithmetic keeps the lowest int64_t value from overflowing. The sign
    // goes on after the zero fill, so -5 with precision 3 gives "-005".
    const uint64_t Magnitude = V < 0 ? 0 - static_cast<uint64_t>(V) : static_cast<uint64_t>(V);
    // WORKAROUND: not `"-" + std::string&&`, which GCC 12 at -O3 flags with a false -Wrestrict.
    std::string S = Digits(Magnitude, 10, Precision);
    if (V < 0)
      S.insert(S.begin(), '-');
    return S;
  }
  case 'u':
    return Digits(AsUnsigned(V), 10, Precision);
  default:
    return Digits(AsUnsigned(V), 16, Precision);
  }
}

// "1.5e+07" -> "1.5E+007": upper-case, at least three exponent digits.
std::string WideExponent(std::string S)
{
  const size_t E = S.find('e');
  if (E == std::string::npos)
    return S;
  S[E] = 'E';
  // E + 2 skips the letter and the sign: "1.5E+07" has 7 - 5 = 2 exponent digits and gets one
  // zero.
  const size_t Digits = S.size() - (E + 2);
  if (Digits < 3)
    S.insert(E + 2, 3 - Digits, '0');
  return S;
}

std::string GroupThousands(std::string S)
{
  const size_t Start = (S[0] == '-') ? 1 : 0;
  size_t End = S.find('.');
  if (End == std::string::npos)
    End = S.size();
  // Works from the right, so an insertion never shifts the positions still to come. "-123456.00"
  // gets its comma at 4 and stops there, since 4 is not above Start + 3.
  for (size_t I = End; I > Start + 3; I -= 3)
    S.insert(I - 3, 1, ',');
  return S;
}

std::string FormatReal(double V, char Type, int Precision)
{
  if (std::isnan(V))
    return "NAN";
  if (std::isinf(V))
    return V < 0 ? "-INF" : "INF";
  // The longest fixed form has 309 integer digits, a sign, a point and 18 decimals, 329 characters
  // in all.
  char Buf[512];
  std::to_chars_result R{};
  switch (Type) {
  case 'e':
    // Precision counts significant digits here, while to_chars wants the digits after the point,
    // hence the - 1: 1234.5 with precision 3 gives "1.23E+003".
    R = std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::scientific,
                      std::clamp(Precision < 0 ? 15 : Precision, 1, 18) - 1);
    return WideExponent(std::string(Buf, R.ptr));
  case 'g':
    R = std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::general,
                      std::clamp(Precision < 0 ? 15 : Precision, 1, 18));
    return WideExponent(std::string(Buf, R.ptr));
  default: {
    R = std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::fixed,
                      std::clamp(Precision < 0 ? 2 : Precision, 0, 18));
    if (R.ec != std::errc())
      return WideExponent(std::string(Buf, std::to_chars(Buf, Buf + sizeof Buf, V).ptr));
    std::string S(Buf, R.ptr);
    return Type == 'f' ? S : GroupThousands(S);
  }
  }
}

// The text of one placeholder, or nothing when its arguments are missing or of another kind.
std::optional<std::string> Render(TPlaceholder Ph, const std::vector<TFormatArg>& Args,
                                  TArgCursor& Cursor)
{
  // An explicit index applies to the first argument read only: "%1:*d" takes its width from
  // argument 1 and its value from argument 2.
  int Explicit = Ph.Index;
  auto Fetch = [&]() -> const TFormatArg* {
    const int I = Cursor.Take(Explicit);
    Explicit = -1;
    return I < static_cast<int>(Args.size()) ? &Args[static_cast<size_t>(I)] : nullptr;
  };
  // Width is fetched before precision, and both before the value. A negative argument counts as no
  // width or precision, not as left alignment.
  for (int* Field : {&Ph.Width, &Ph.Precision}) {
    if (*Field != TPlaceholder::FromArgument)
      continue;
    const TFormatArg* A = Fetch();
    const int64_t* N = A ? std::get_if<int64_t>(A) : nullptr;
    if (!N || *N > MaxFormatWidth)
      return std::nullopt;
    *Field = *N < 0 ? -1 : static_cast<int>(*N);
  }
  const TFormatArg* A = Fetch();
  if (!A)
    return std::nullopt;
  std::string Text;
  // Kinds are not converted: an integer given to %f yields nothing.
  if (const auto* S = std::get_if<std::string>(A); S && Ph.Type == 's')
    Text = Ph.Precision >= 0 ? std::string(FirstChars(*S, static_cast<size_t>(Ph.Precision))) : *S;
  else if (const auto* I = std::get_if<int64_t>(A); I && ArgKindOf(Ph.Type) == TArgKind::Integer)
    Text = FormatInteger(*I, Ph.Type, Ph.Precision);
  else if (const auto* D = std::get_if<double>(A); D && ArgKindOf(Ph.Type) == TArgKind::Real)
    Text = FormatReal(*D, Ph.Type, Ph.Precision);
  else
    return std::nullopt;
  return Padded(std::move(Text), Ph.Width, Ph.LeftAlign);
}
} // namespace

std::string Format(const std::string& Fmt, const std::vector<TFormatArg>& Args)
{
  std::string Out;
  Out.reserve(Fmt.size());
  TArgCursor Cursor;
  size_t Pos = 0;
  while (Pos < Fmt.size()) {
    const size_t Percent = Fmt.find('%', Pos);
    if (Percent == std::string::npos) {
      Out.append(Fmt, Pos);
      break;
    }
    Out.append(Fmt, Pos, Percent - Pos);
    TPlaceholder Ph;
    if (!ParsePlaceholder(Fmt, Percent, Ph)) {
      Out += '%'; // a lone percent sign stays what it is
      // Only the sign is passed over, so "%5%d" with 7 gives "%57".
      Pos = Percent + 1;
      continue;
    }
    if (Ph.Type == '%')
      Out += '%';
    else if (auto Text = Render(Ph, Args, Cursor))
      Out += *Text;
    else
      Out.append(Fmt, Percent, Ph.Length);
    Pos = Percent + Ph.Length;
  }
  return Out;
}
