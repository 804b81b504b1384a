#include "lang/Class_MultiLan.h"

#include "data/TextUtil.h"
#include "lang/Class_ProfileFile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtGlobal>
#include <algorithm>

// Kept in programs that link the library statically; outside any namespace.
static void InitFallbackResource()
{
  Q_INIT_RESOURCE(FallbackLanguage);
}

namespace {
// A code such as "de" or "pt_BR": it becomes part of a file name, so nothing else passes.
bool IsLocaleCode(const std::string& Code)
{
  if (Code.size() < 2 || Code.size() > 10)
    return false;
  return std::all_of(Code.begin(), Code.end(), [](char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_';
  });
}

TLanguageInfo InfoOf(const TProfileFile& File, const std::string& FileName)
{
  TLanguageInfo Info{File.Value("Info", "Name"), File.Value("Info", "Locale")};
  if (!IsLocaleCode(Info.Locale))
    Info.Locale.clear();
  if (Info.Title.empty())
    Info.Title = NameWithoutExt(FileName);
  return Info;
}
} // namespace

TMultiLan::TMultiLan() = default;

TMultiLan::~TMultiLan()
{
  if (FQtTranslator && QCoreApplication::instance())
    QCoreApplication::removeTranslator(FQtTranslator.get());
}

void TMultiLan::AddMacro(const std::string& Name, const std::string& Value)
{
  FMacros.emplace_back(Name, Value);
}

// The built-in English file stands in for one that cannot be read, so a misspelled or missing
// language never leaves the menus and balloons without a word.
void TMultiLan::LoadLanguage(const std::string& FileName)
{
  FFileName = FileName;
  FLanguageName = NameWithoutExt(FileName);
  FMissingFile.clear();
  FStringTable.clear();
  TProfileFile File;
  if (!File.Load(FileName)) {
    FMissingFile = FileName;
    FFileName = FallbackFileName();
    File.Load(FFileName);
  }
  for (const std::string& Key : File.KeyNames("Strings"))
    FStringTable.emplace_back(Key, ExpandMacros(File.Value("Strings", Key)));
  FLocale = InfoOf(File, FFileName).Locale;
  UseQtTranslation();
}

TLanguageInfo TMultiLan::ReadInfo(const std::string& FileName)
{
  TProfileFile File;
  File.Load(FileName);
  return InfoOf(File, FileName);
}

// Installing a translator makes Qt send every widget a language change, so its own buttons
// retranslate themselves.
void TMultiLan::UseQtTranslation()
{
  if (FQtTranslator) {
    if (QCoreApplication::instance())
      QCoreApplication::removeTranslator(FQtTranslator.get());
    FQtTranslator.reset();
  }
  if (FLocale.empty() || !QCoreApplication::instance())
    return;
  auto Translator = std::make_unique<QTranslator>();
  if (Translator->load(QLatin1String("qtbase_") + QString::fromStdString(FLocale),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(Translator.get()))
    FQtTranslator = std::move(Translator);
}

std::string TMultiLan::FallbackFileName()
{
  static const bool Registered = (InitFallbackResource(), true);
  (void)Registered;
  return ":/fallback/English.lan";
}

std::string TMultiLan::GetString(const std::string& Key) const
{
  for (const auto& [Name, Text] : FStringTable)
    if (SameTextAZ(Name, Key))
      return Text;
  return {};
}

std::string TMultiLan::ExpandMacros(const std::string& Text) const
{
  std::string Current = Text;
  for (const auto& [Name, Value] : FMacros) {
    if (Name.empty())
      continue;
    const std::string Folded = LowerAZ(Name);
    const std::string Haystack = LowerAZ(Current);
    std::string Next;
    size_t Pos = 0;
    for (size_t Hit = Haystack.find(Folded); Hit != std::string::npos;
         Hit = Haystack.find(Folded, Pos)) {
      Next.append(Current, Pos, Hit - Pos);
      Next += Value;
      Pos = Hit + Folded.size();
    }
    Next.append(Current, Pos);
    Current = std::move(Next);
  }
  return Current;
}
