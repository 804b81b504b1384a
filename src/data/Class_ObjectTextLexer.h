#pragma once
// Tokens of the object text: identifiers, strings (quoted runs with doubled apostrophes and "#"
// codes, joined when adjacent), integers (decimal or "$" hexadecimal), reals and single
// punctuation characters. A NUL byte ends the text.

#include <cstdint>
#include <string>

class TObjectTextLexer {
public:
  enum TToken { tkEnd, tkSymbol, tkString, tkInteger, tkFloat, tkChar, tkError };

  explicit TObjectTextLexer(const std::string& Text);

  TToken Next();
  TToken Token() const { return FToken; }
  const std::string& Text() const { return FText; } // identifier or string bytes
  int64_t Integer() const { return FInteger; }
  double Float() const { return FFloat; }
  bool IsChar(char C) const { return FToken == tkChar && FText[0] == C; }
  bool IsSymbol(const char* Keyword) const; // identifier, letter case ignored
  // Right after a "{": hexadecimal digit pairs with white space between, through the "}".
  bool ReadBinary(std::string& Data);

private:
  char Peek(size_t Ahead = 0) const;
  void SkipBlanks();
  TToken ReadSymbol();
  TToken ReadString();
  bool ReadQuotedRun();
  bool ReadCharCode();
  TToken ReadNumber();
  TToken ReadHex();

  std::string FSource;
  size_t FPos = 0;
  TToken FToken = tkEnd;
  std::string FText;
  int64_t FInteger = 0;
  double FFloat = 0;
};
