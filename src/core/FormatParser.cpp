#include "core/FormatParser.h"

namespace {
bool IsDigit(char C)
{
  return C >= '0' && C <= '9';
}

// Reads a decimal number or "*" at Pos. No number at all leaves Value untouched; a number above
// MaxFormatWidth fails.
bool ReadNumber(std::string_view Fmt, size_t& Pos, int& Value)
{
  if (Pos < Fmt.size() && Fmt[Pos] == '*') {
    ++Pos;
    Value = TFormatSpec::FromArgument;
    return true;
  }
  if (Pos >= Fmt.size() || !IsDigit(Fmt[Pos]))
    return true;
  long N = 0;
  while (Pos < Fmt.size() && IsDigit(Fmt[Pos])) {
    N = N * 10 + (Fmt[Pos] - '0');
    if (N > MaxFormatWidth)
      return false;
    ++Pos;
  }
  Value = static_cast<int>(N);
  return true;
}

bool IsTypeLetter(char C)
{
  switch (C) {
  case 'd':
  case 'u':
  case 'x':
  case 'e':
  case 'f':
  case 'g':
  case 'n':
  case 'm':
  case 's':
    return true;
  default:
    return false;
  }
}
} // namespace

bool ParsePlaceholder(std::string_view Fmt, size_t Pos, TFormatSpec& Spec)
{
  Spec = TFormatSpec{};
  size_t P = Pos + 1;
  if (P < Fmt.size() && Fmt[P] == '%') {
    Spec.Type = '%';
    Spec.Length = 2;
    return true;
  }
  // A leading number is the index when a ":" follows it, else the width.
  int First = -1;
  if (!ReadNumber(Fmt, P, First))
    return false;
  if (P < Fmt.size() && Fmt[P] == ':') {
    if (First < 0)
      return false; // "%:d" and "%*:d"
    Spec.Index = First;
    ++P;
    First = -1;
  }
  if (First == -1) {
    if (P < Fmt.size() && Fmt[P] == '-') {
      Spec.LeftAlign = true;
      ++P;
    }
    if (!ReadNumber(Fmt, P, Spec.Width))
      return false;
  } else {
    Spec.Width = First;
  }
  if (P < Fmt.size() && Fmt[P] == '.') {
    ++P;
    Spec.Precision = 0;
    if (!ReadNumber(Fmt, P, Spec.Precision))
      return false;
  }
  if (P >= Fmt.size())
    return false;
  char Type = Fmt[P];
  if (Type >= 'A' && Type <= 'Z')
    Type = static_cast<char>(Type - 'A' + 'a');
  if (!IsTypeLetter(Type))
    return false;
  Spec.Type = Type;
  Spec.Length = P + 1 - Pos;
  return true;
}

TArgKind ArgKindOf(char Type)
{
  switch (Type) {
  case 's':
    return TArgKind::Text;
  case 'd':
  case 'u':
  case 'x':
    return TArgKind::Integer;
  default:
    return TArgKind::Real;
  }
}

std::vector<TArgUse> ArgumentUses(std::string_view Fmt)
{
  std::vector<TArgUse> Uses;
  TArgCursor Cursor;
  for (size_t Pos = Fmt.find('%'); Pos != std::string_view::npos; Pos = Fmt.find('%', Pos)) {
    TFormatSpec Spec;
    if (!ParsePlaceholder(Fmt, Pos, Spec)) {
      ++Pos;
      continue;
    }
    Pos += Spec.Length;
    if (Spec.Type == '%')
      continue;
    int Explicit = Spec.Index;
    for (int Part : {Spec.Width, Spec.Precision}) {
      if (Part == TFormatSpec::FromArgument) {
        Uses.push_back({Cursor.Take(Explicit), TArgKind::Integer});
        Explicit = -1;
      }
    }
    Uses.push_back({Cursor.Take(Explicit), ArgKindOf(Spec.Type)});
  }
  return Uses;
}
