#pragma once
// The loaded language: its message texts, the macros expanded in every text taken from the
// file, and the translation of forms (captions, hints, entries, column titles and the font).

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QObject;
class QTranslator;
class QWidget;

// What a language file says of itself ([Info]): the language's own name ("Deutsch") and its
// ISO 639 code ("de"), which also picks Qt's translation of its standard buttons and key names.
struct TLanguageInfo {
  std::string Title;
  std::string Locale;
};

class TMultiLan {
public:
  using TPairs = std::vector<std::pair<std::string, std::string>>;

  TMultiLan();
  ~TMultiLan();
  TMultiLan(const TMultiLan&) = delete;
  TMultiLan& operator=(const TMultiLan&) = delete;

  // Appends a macro; macros are expanded in the order they were added.
  void AddMacro(const std::string& Name, const std::string& Value);
  // Reads the "Strings" section of a language file. A file that cannot be read gives the English
  // texts built into the program, and MissingFile() names it until the next load. Qt's own texts
  // (standard buttons, key names) follow, where Qt ships a translation for the language.
  void LoadLanguage(const std::string& FileName);
  // The [Info] of a file without loading it; the title is the file's name when it gives none.
  static TLanguageInfo ReadInfo(const std::string& FileName);
  const std::string& MissingFile() const { return FMissingFile; }
  // The built-in English language file (a Qt resource path).
  static std::string FallbackFileName();
  // The text of a message key (any letter case); empty when the key is missing.
  std::string GetString(const std::string& Key) const;
  std::string ExpandMacros(const std::string& Text) const;
  // The form translation is built with the user interface (ui/FormTranslation.cpp).
  // Applies the loaded file's section named after the form's class to the form. The file is
  // read again each time, so a form always gets what the file says now.
  void TranslateForm(QWidget* Form) const;
  // Expand macros, then set the text where the component's class shows it (ui/FormTexts.h).
  void SetCaption(QObject* Component, const std::string& Text) const;
  void SetHint(QObject* Component, const std::string& Text) const;

  const std::string& FileName() const { return FFileName; }
  const std::string& LanguageName() const { return FLanguageName; }
  const std::string& Locale() const { return FLocale; }
  const TPairs& Macros() const { return FMacros; }
  const TPairs& StringTable() const { return FStringTable; }

  // The form font when a file does not name one.
  static constexpr const char* DefaultFontName = "Tahoma";
  static constexpr int DefaultFontSize = 8;

private:
  void UseQtTranslation();

  std::string FFileName;
  std::string FLanguageName;
  std::string FMissingFile;
  std::string FLocale;
  std::unique_ptr<QTranslator> FQtTranslator;
  TPairs FMacros;
  TPairs FStringTable;
};
