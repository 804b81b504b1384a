// The shared routines of Common.h about the program's files and languages.

#include "core/Common.h"

#include "data/TextUtil.h"
#include "engine/PictureFormats.h"
#include "lang/Class_MultiLan.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace {
QString Native(const std::string& Path)
{
  return QFile::decodeName(QByteArray::fromStdString(Path));
}
std::string FromNative(const QString& Path)
{
  return QFile::encodeName(Path).toStdString();
}

// One fixed order: A-Z case ignored, names equal but for case by their bytes. QDir's own
// case-blind sort leaves such names in whatever order its algorithm happens to, so which of them
// wins would change from machine to machine.
void SortNames(std::vector<std::string>& Names)
{
  std::sort(Names.begin(), Names.end(), [](const std::string& A, const std::string& B) {
    const int C = CompareTextAZ(A, B);
    return C != 0 ? C < 0 : A < B;
  });
}

std::vector<std::string> FileNames(const std::string& Dir)
{
  std::vector<std::string> Names;
  for (const QString& Entry :
       QDir(Native(Dir)).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted))
    Names.push_back(FromNative(Entry));
  SortNames(Names);
  return Names;
}

// ShareDir + Folder + "/" + Name + Ext.
std::string ProgramFile(const char* Folder, const std::string& Name, const char* Ext)
{
  const std::string Dir = ShareDir + Folder + "/";
  const std::string Path = Dir + Name + Ext;
  if (QFileInfo::exists(Native(Path)))
    return Path;
  // WORKAROUND: names are matched without regard to case, as on the design's file system; on a
  // case-sensitive one look for the file whose name differs only in case.
  const std::string Wanted = Name + Ext;
  for (const std::string& Entry : FileNames(Dir))
    if (SameTextAZ(Entry, Wanted))
      return Dir + Entry;
  return Path;
}

// Sorted names (case of A-Z ignored, no repeats) of the files in ShareDir + Folder ending in Ext.
std::vector<std::string> ListProgramFiles(const char* Folder, std::string_view Ext)
{
  std::vector<std::string> Names;
  for (const std::string& File : FileNames(ShareDir + Folder)) {
    if (File.size() > Ext.size() &&
        SameTextAZ(std::string_view(File).substr(File.size() - Ext.size()), Ext))
      Names.push_back(File.substr(0, File.size() - Ext.size()));
  }
  SortNames(Names);
  Names.erase(
      std::unique(Names.begin(), Names.end(),
                  [](const std::string& A, const std::string& B) { return SameTextAZ(A, B); }),
      Names.end());
  return Names;
}

} // namespace

std::string LanguageFilePath(const std::string& Name)
{
  return ProgramFile("languages", Name, ".lan");
}

std::string CalStylePath(const std::string& Name)
{
  return Name.empty() ? std::string() : ProgramFile("calendars", Name, ".cal");
}

int PictureKind(std::string_view FileName)
{
  return PictureFormatOf(FileName);
}

std::vector<std::string> ListLanguages()
{
  return ListProgramFiles("languages", ".lan");
}

std::string SystemLanguage()
{
  const std::vector<std::string> Names = ListLanguages();
  std::vector<std::string> Locales;
  for (const std::string& Name : Names)
    Locales.push_back(LowerAZ(TMultiLan::ReadInfo(LanguageFilePath(Name)).Locale));
  // "de-AT" matches a file for "de_AT" first, then one for "de".
  for (const QString& Ui : QLocale::system().uiLanguages()) {
    const std::string Code = LowerAZ(Ui.toStdString());
    for (const std::string& Wanted : {Code, Code.substr(0, Code.find_first_of("-_"))})
      for (size_t I = 0; I < Names.size(); ++I) {
        std::string Locale = Locales[I];
        std::replace(Locale.begin(), Locale.end(), '_', '-');
        if (!Locale.empty() && Locale == Wanted)
          return Names[I];
      }
  }
  return "English";
}

std::vector<std::string> ListCalStyles()
{
  return ListProgramFiles("calendars", ".cal");
}

std::string LangText(const std::string& Key)
{
  return MultiLan ? MultiLan->GetString(Key) : std::string();
}
