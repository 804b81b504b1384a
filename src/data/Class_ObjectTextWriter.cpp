#include "data/Class_ObjectTextWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int CharsPerLine = 64;
constexpr int RealDigits = 16;
constexpr int RealDecimals = 18;

bool Printable(unsigned char C)
{
  return C >= ' ' && C != '\'';
}

bool Continuation(unsigned char C)
{
  return (C & 0xC0) == 0x80;
}

int SequenceLength(unsigned char Lead)
{
  if (Lead >= 0xF0 && Lead <= 0xF4)
    return 4;
  if (Lead >= 0xE0)
    return Lead <= 0xEF ? 3 : 0;
  return Lead >= 0xC2 ? 2 : 0;
}

// Moves a line break at Pos back to the start of the UTF-8 character it would split, but never
// back to or before RunStart, so every line still holds some text.
size_t KeepCharacterWhole(const std::string& S, size_t RunStart, size_t Pos)
{
  if (Pos >= S.size() || !Continuation(static_cast<unsigned char>(S[Pos])))
    return Pos;
  size_t Lead = Pos;
  while (Lead > RunStart && Pos - Lead < 3 && Continuation(static_cast<unsigned char>(S[Lead])))
    --Lead;
  if (Lead == RunStart || Continuation(static_cast<unsigned char>(S[Lead])))
    return Pos;
  const int Length = SequenceLength(static_cast<unsigned char>(S[Lead]));
  return Lead + static_cast<size_t>(Length) > Pos ? Lead : Pos;
}

// The decimal digits of Magnitude rounded to Digits significant ones, and the power of ten of
// the first of them.
std::string Scientific(double Magnitude, int Digits, int& Exponent)
{
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.*e", Digits - 1, Magnitude);
  std::string Mantissa;
  const char* P = Buffer;
  for (; *P != 'e'; ++P)
    if (*P != '.')
      Mantissa += *P;
  Exponent = std::atoi(P + 1);
  return Mantissa;
}
} // namespace

TObjectTextWriter::TObjectTextWriter(const std::string& ClassName)
    : FText("object " + ClassName + "\r\n")
{
}

void TObjectTextWriter::BeginProperty(const std::string& Name)
{
  FText += "  " + Name + " = ";
}

void TObjectTextWriter::NewLine(int Level)
{
  FText += "\r\n";
  FText.append(static_cast<size_t>(Level) * 2, ' ');
}

void TObjectTextWriter::Identifier(const std::string& Name, const std::string& Value)
{
  BeginProperty(Name);
  FText += Value + "\r\n";
}

void TObjectTextWriter::Integer(const std::string& Name, int64_t Value)
{
  BeginProperty(Name);
  FText += std::to_string(Value) + "\r\n";
}

void TObjectTextWriter::Real(const std::string& Name, double Value)
{
  BeginProperty(Name);
  FText += FormatReal(Value) + "\r\n";
}

void TObjectTextWriter::String(const std::string& Name, const std::string& Value)
{
  BeginProperty(Name);
  WriteStringValue(Value, 1);
  FText += "\r\n";
}

void TObjectTextWriter::StringList(const std::string& Name, const std::vector<std::string>& Values)
{
  BeginProperty(Name);
  FText += "(";
  for (const std::string& Value : Values) {
    NewLine(2);
    WriteStringValue(Value, 2);
  }
  FText += ")\r\n";
}

// Runs of printable characters go between apostrophes, the others as "#" and their code; a
// string longer than a line starts one level deeper on a line of its own and goes on with " +"
// after each 64 characters.
void TObjectTextWriter::WriteStringValue(const std::string& Value, int Level)
{
  if (Value.empty()) {
    FText += "''";
    return;
  }
  const int Deeper = Level + 1;
  if (Value.size() > CharsPerLine)
    NewLine(Deeper);
  const size_t Length = Value.size();
  size_t I = 0;
  size_t LineStart = 0;
  while (I < Length) {
    bool LineFull = false;
    if (Printable(static_cast<unsigned char>(Value[I]))) {
      const size_t RunStart = I;
      do
        ++I;
      while (I < Length && Printable(static_cast<unsigned char>(Value[I])) &&
             I - LineStart < CharsPerLine);
      if (I - LineStart >= CharsPerLine) {
        LineFull = true;
        I = KeepCharacterWhole(Value, RunStart, I);
      }
      FText += '\'';
      FText.append(Value, RunStart, I - RunStart);
      FText += '\'';
    } else {
      FText += '#' + std::to_string(static_cast<unsigned char>(Value[I]));
      ++I;
      LineFull = I - LineStart >= CharsPerLine;
    }
    if (LineFull && I < Length) {
      FText += " +";
      NewLine(Deeper);
      LineStart = I;
    }
  }
}

std::string TObjectTextWriter::FormatReal(double Value)
{
  if (!std::isfinite(Value))
    return {};
  const double Magnitude = std::fabs(Value);
  int Exponent = 0;
  std::string Mantissa = Scientific(Magnitude, RealDigits, Exponent);
  // Fewer significant digits when the 18th decimal comes before the 16th digit.
  const int Digits = std::min(RealDigits, RealDecimals + Exponent + 1);
  if (Digits > 0 && Digits < RealDigits) {
    Mantissa = Scientific(Magnitude, Digits, Exponent);
  } else if (Digits <= 0) {
    const bool RoundsUp = Digits == 0 && Magnitude >= 0.5 * std::pow(10.0, -RealDecimals);
    Mantissa.assign(1, RoundsUp ? '1' : '0');
    Exponent = -RealDecimals;
  }
  std::string IntPart = "0";
  std::string Fraction;
  if (Exponent >= 0) {
    const auto IntDigits = static_cast<size_t>(Exponent) + 1;
    if (Mantissa.size() < IntDigits)
      Mantissa.append(IntDigits - Mantissa.size(), '0');
    IntPart = Mantissa.substr(0, IntDigits);
    Fraction = Mantissa.substr(IntDigits);
  } else {
    Fraction = std::string(static_cast<size_t>(-Exponent - 1), '0') + Mantissa;
  }
  Fraction.resize(RealDecimals, '0');
  const bool Zero = Mantissa.find_first_not_of('0') == std::string::npos;
  std::string Text = Value < 0 && !Zero ? "-" : "";
  Text.append(IntPart).append(1, '.').append(Fraction);
  return Text;
}
