#include "lang/Class_MultiLan.h"

#include "data/TextUtil.h"
#include "lang/Class_ProfileFile.h"

void TMultiLan::AddMacro(const std::string& Name, const std::string& Value)
{
  FMacros.emplace_back(Name, Value);
}

void TMultiLan::LoadLanguage(const std::string& FileName)
{
  FFileName = FileName;
  FLanguageName = NameWithoutExt(FileName);
  FStringTable.clear();
  TProfileFile File;
  File.Load(FileName);
  for (const std::string& Key : File.KeyNames("Strings"))
    FStringTable.emplace_back(Key, ExpandMacros(File.Value("Strings", Key)));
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
