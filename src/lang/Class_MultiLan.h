#pragma once
// The loaded language: its message texts and the macros expanded in every text from the file.

#include <string>
#include <utility>
#include <vector>

class QWidget;

class TMultiLan {
public:
  TMultiLan() = default;

  void AddMacro(const std::string& Name, const std::string& Value);
  void LoadLanguage(const std::string& FileName);
  std::string GetString(const std::string& Key) const;
  std::string ExpandMacros(const std::string& Text) const;
  void TranslateForm(QWidget* Form) const;

  const std::string& FileName() const { return FFileName; }
  const std::string& LanguageName() const { return FLanguageName; }

private:
  std::string FFileName;
  std::string FLanguageName;
  std::vector<std::pair<std::string, std::string>> FMacros;
  std::vector<std::pair<std::string, std::string>> FStringTable;
};
