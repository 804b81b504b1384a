/*
 * Cuts a private copy of the text into tokens, one for each call of Next. Next skips blanks, picks
 * a reader by the first character and leaves FPos just after the token it accepted. The token's
 * kind and value stay in the object until the following call, so a caller must copy what it wants
 * to keep. ReadBinary is the exception: it works on the characters at FPos and leaves the current
 * token as it was.
 */
#include "data/Class_ObjectTextLexer.h"

#include "data/TextUtil.h"

#include <charconv>

namespace {
bool IsDigit(char C)
{
  return C >= '0' && C <= '9';
}
bool IsLetter(char C)
{
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}
bool IsHexDigit(char C)
{
  return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}
int HexValue(char C)
{
  if (IsDigit(C))
    return C - '0';
  // Setting bit 0x20 lowers the letter, so "B" and "b" both give 11. Callers test with IsHexDigit
  // first; other characters would give meaningless values.
  return (C | 0x20) - 'a' + 10;
}

constexpr uint32_t MaxCodePoint = 0x10FFFF;

// Codes up to 255 are the byte itself (the file's 8-bit text); larger ones are characters
// written out as UTF-8.
bool AppendCode(uint32_t Code, std::string& Out)
{
  if (Code <= 0xFF) {
    Out += static_cast<char>(Code);
  } else if (Code <= 0x7FF) {
    // For example, 0x416 becomes the bytes 0xD0 0x96: the upper five bits go in the lead byte, the
    // lower six in the second.
    Out += static_cast<char>(0xC0 | (Code >> 6));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code <= 0xFFFF) {
    // Surrogate halves are not characters and have no valid UTF-8 form.
    if (Code >= 0xD800 && Code <= 0xDFFF)
      return false;
    Out += static_cast<char>(0xE0 | (Code >> 12));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code <= MaxCodePoint) {
    Out += static_cast<char>(0xF0 | (Code >> 18));
    Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    return false;
  }
  return true;
}
} // namespace

TObjectTextLexer::TObjectTextLexer(const std::string& Text)
    : FSource(Text.substr(0, Text.find('\0')))
{
}

char TObjectTextLexer::Peek(size_t Ahead) const
{
  // The zero returned past the end cannot be mistaken for text, because the constructor cuts the
  // source at its first NUL. It also fails every character test, which stops the reading loops.
  return FPos + Ahead < FSource.size() ? FSource[FPos + Ahead] : '\0';
}

bool TObjectTextLexer::IsSymbol(const char* Keyword) const
{
  return FToken == tkSymbol && SameTextAZ(FText, Keyword);
}

void TObjectTextLexer::SkipBlanks()
{
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
  // skipped as blanks.
  while (FPos < FSource.size() && static_cast<unsigned char>(FSource[FPos]) <= ' ')
    ++FPos;
}

TObjectTextLexer::TToken TObjectTextLexer::Next()
{
  // Just the text is reset; Integer and Float keep their last values, so they are meaningful only
  // after a token of their own kind.
  FText.clear();
  SkipBlanks();
  const char C = Peek();
  if (FPos >= FSource.size())
    FToken = tkEnd;
  else if (IsLetter(C))
    FToken = ReadSymbol();
  else if (C == '\'' || C == '#')
    FToken = ReadString();
  else if (C == '$')
    FToken = ReadHex();
  else if (IsDigit(C) || ((C == '-' || C == '+') && IsDigit(Peek(1))))
    FToken = ReadNumber();
  else {
    FText = C;
    ++FPos;
    FToken = tkChar;
  }
  return FToken;
}

TObjectTextLexer::TToken TObjectTextLexer::ReadSymbol()
{
  const size_t Start = FPos;
  while (IsLetter(Peek()) || IsDigit(Peek()))
    ++FPos;
  FText = FSource.substr(Start, FPos - Start);
  return tkSymbol;
}

TObjectTextLexer::TToken TObjectTextLexer::ReadString()
{
  // Pieces must touch to be joined: 'It''s'#33 is the single string "It's!", while a blank ends
  // the token.
  for (;;) {
    const char C = Peek();
    if (C == '\'') {
      if (!ReadQuotedRun())
        return tkError;
    } else if (C == '#') {
      if (!ReadCharCode())
        return tkError;
    } else {
      return tkString;
    }
  }
}

// A quoted run ends at the line; two apostrophes inside stand for one.
bool TObjectTextLexer::ReadQuotedRun()
{
  ++FPos;
  for (;;) {
    if (FPos >= FSource.size())
      return false;
    const char C = FSource[FPos++];
    if (C == '\r' || C == '\n')
      return false;
    if (C != '\'') {
      FText += C;
    } else if (Peek() == '\'') {
      FText += '\'';
      ++FPos;
    } else {
      return true;
    }
  }
}

bool TObjectTextLexer::ReadCharCode()
{
  ++FPos;
  const bool Hex = Peek() == '$';
  if (Hex)
    ++FPos;
  uint32_t Code = 0;
  size_t Count = 0;
  for (char C = Peek(); Hex ? IsHexDigit(C) : IsDigit(C); C = Peek()) {
    Code = Code * (Hex ? 16 : 10) + static_cast<uint32_t>(Hex ? HexValue(C) : C - '0');
    // Testing after each digit also keeps Code from overflowing: at most 0x10FFFF goes into the
    // next multiplication, which fits in 32 bits.
    if (Code > MaxCodePoint)
      return false;
    ++FPos;
    ++Count;
  }
  return Count > 0 && AppendCode(Code, FText);
}

TObjectTextLexer::TToken TObjectTextLexer::ReadNumber()
{
  const size_t Start = FPos;
  if (Peek() == '-' || Peek() == '+')
    ++FPos;
  while (IsDigit(Peek()))
    ++FPos;
  bool Real = false;
  if (Peek() == '.') {
    Real = true;
    ++FPos;
    while (IsDigit(Peek()))
      ++FPos;
  }
  // An "e" counts as an exponent only with a digit after it or after its sign; otherwise it is
  // left for the next token, so "2end" gives 2 and then "end".
  if ((Peek() == 'e' || Peek() == 'E') &&
      (IsDigit(Peek(1)) || ((Peek(1) == '-' || Peek(1) == '+') && IsDigit(Peek(2))))) {
    Real = true;
    FPos += 2;
    while (IsDigit(Peek()))
      ++FPos;
  }
  const char* First = FSource.data() + Start;
  const char* Last = FSource.data() + FPos;
  if (*First == '+')
    ++First; // from_chars takes no "+"
  const auto [End, Error] =
      Real ? std::from_chars(First, Last, FFloat) : std::from_chars(First, Last, FInteger);
  // A decimal number outside the range of its type is an error, not cut to fit:
  // 9223372036854775808 is one too large for the integer.
  if (Error != std::errc() || End != Last)
    return tkError;
  return Real ? tkFloat : tkInteger;
}

// "$" and up to 16 hexadecimal digits: the 64-bit pattern, as the text form stores it.
TObjectTextLexer::TToken TObjectTextLexer::ReadHex()
{
  ++FPos;
  uint64_t Value = 0;
  size_t Significant = 0;
  size_t Count = 0;
  for (; IsHexDigit(Peek()); ++FPos, ++Count) {
    Value = Value * 16 + static_cast<uint64_t>(HexValue(Peek()));
    if (Value != 0 && ++Significant > 16)
      return tkError;
  }
  if (Count == 0)
    return tkError;
  // The pattern is taken as signed, so $FFFFFFFFFFFFFFFF gives -1.
  FInteger = static_cast<int64_t>(Value);
  return tkInteger;
}

// Call it while "{" is the current token, when FPos stands right behind the brace; the caller then
// needs Next to move on. Blanks may separate pairs but not split one: "4A 4b}" gives two bytes, "4
// A}" fails. On failure Data may hold the bytes read so far.
bool TObjectTextLexer::ReadBinary(std::string& Data)
{
  Data.clear();
  for (;;) {
    SkipBlanks();
    const char C = Peek();
    if (C == '}') {
      ++FPos;
      return true;
    }
    if (!IsHexDigit(C) || !IsHexDigit(Peek(1)))
      return false;
    Data += static_cast<char>(HexValue(C) * 16 + HexValue(Peek(1)));
    FPos += 2;
  }
}
