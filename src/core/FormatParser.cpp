/*
 * Reads placeholders in one pass from left to right, without backtracking. ParsePlaceholder fills
 * a TPlaceholder for one percent sign, and ArgumentUses repeats it over a whole text to list the
 * arguments read. ArgumentUses has to take indexes from its cursor in the same order as Format:
 * width, precision, value.
 */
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
    Value = TPlaceholder::FromArgument;
    return true;
  }
  if (Pos >= Fmt.size() || !IsDigit(Fmt[Pos]))
    return true;
  long N = 0;
  while (Pos < Fmt.size() && IsDigit(Fmt[Pos])) {
    N = N * 10 + (Fmt[Pos] - '0');
    // Checked after each digit, so a long run of digits cannot overflow N.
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

bool ParsePlaceholder(std::string_view Fmt, size_t Pos, TPlaceholder& Ph)
{
  Ph = TPlaceholder{};
  size_t P = Pos + 1;
  if (P < Fmt.size() && Fmt[P] == '%') {
    Ph.Type = '%';
    Ph.Length = 2;
    return true;
  }
  // A leading number is the index when a ":" follows it, else the width.
  int First = -1;
  if (!ReadNumber(Fmt, P, First))
    return false;
  if (P < Fmt.size() && Fmt[P] == ':') {
    if (First < 0)
      return false; // "%:d" and "%*:d"
    Ph.Index = First;
    ++P;
    First = -1;
  }
  // -1 means that no number was read or that it became the index, so "-" and a width may still
  // follow, as in "%0:-5d".
  if (First == -1) {
    if (P < Fmt.size() && Fmt[P] == '-') {
      Ph.LeftAlign = true;
      ++P;
    }
    if (!ReadNumber(Fmt, P, Ph.Width))
      return false;
  } else {
    Ph.Width = First;
  }
  if (P < Fmt.size() && Fmt[P] == '.') {
    ++P;
    // A point without digits means precision 0, so "%.s" gives an empty text.
    Ph.Precision = 0;
    if (!ReadNumber(Fmt, P, Ph.Precision))
      return false;
  }
  if (P >= Fmt.size())
    return false;
  char Type = Fmt[P];
  if (Type >= 'A' && Type <= 'Z')
    Type = static_cast<char>(Type - 'A' + 'a');
  if (!IsTypeLetter(Type))
    return false;
  // Type and Length are set only on success; after a false return Ph may be partly filled.
  Ph.Type = Type;
  Ph.Length = P + 1 - Pos;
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
    TPlaceholder Ph;
    if (!ParsePlaceholder(Fmt, Pos, Ph)) {
      ++Pos;
      continue;
    }
    Pos += Ph.Length;
    if (Ph.Type == '%')
      continue;
    // "%1:*.*f" gives indexes 1 and 2 as Integer, then 3 as Real.
    int Explicit = Ph.Index;
    for (int Part : {Ph.Width, Ph.Precision}) {
      if (Part == TPlaceholder::FromArgument) {
        Uses.push_back({Cursor.Take(Explicit), TArgKind::Integer});
        Explicit = -1;
      }
    }
    Uses.push_back({Cursor.Take(Explicit), ArgKindOf(Ph.Type)});
  }
  return Uses;
}
