#pragma once
// Writes one object in the text form of streamed objects: a header line, one line per property
// at two spaces per level, the closing "end"; every line ends with CR LF.

#include <cstdint>
#include <string>
#include <vector>

class TObjectTextWriter {
public:
  explicit TObjectTextWriter(const std::string& ClassName);

  void Identifier(const std::string& Name, const std::string& Value);
  void Integer(const std::string& Name, int64_t Value);
  void Real(const std::string& Name, double Value);
  void String(const std::string& Name, const std::string& Value);
  void StringList(const std::string& Name, const std::vector<std::string>& Values);
  // The finished text, with the closing line.
  std::string Text() const { return FText + "end\r\n"; }

  // Fixed-point with "." whatever the locale: rounded to 16 significant digits (and to 18
  // decimals), written with exactly 18 decimals. Only finite values have a text form.
  static std::string FormatReal(double Value);

private:
  void BeginProperty(const std::string& Name);
  void NewLine(int Level);
  void WriteStringValue(const std::string& Value, int Level);

  std::string FText;
};
