// The tagged-record list files (pictures with their positions, folders with their flags,
// pictures never shown): any
// file loads without harm, and a saved list reads back record for record, but for the records
// whose names the format cannot hold, which are left out of the file.

#include "FuzzSupport.h"
#include "data/Class_BGList.h"
#include "data/Class_ExList.h"
#include "data/Class_FolderList.h"
#include "data/Class_NeverList.h"
#include "data/TextUtil.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Again holds List's records in order, some perhaps left out; and what the program wrote once
// reads back whole when written again.
template <typename TList>
void CheckReadBack(const TList& List, TList& Again, const std::string& Path)
{
  int J = 0;
  for (int I = 0; I < List.Count() && J < Again.Count(); ++I)
    if (List.Items(I) == Again.Items(J))
      ++J;
  FUZZ_CHECK(J == Again.Count());
  Again.Save();
  const TList Third(Path);
  FUZZ_CHECK(Third.Count() == Again.Count());
}

void FuzzBGList(const std::string& Path)
{
  TBGList List(Path);
  for (int I = 0; I < List.Count(); ++I) {
    const TBGItem& Item = List.Items(I);
    FUZZ_CHECK(List.IndexOfFile(Item.BGFile) >= 0);
    (void)List.GetBGPos(Item.BGFile);
  }
  // Saved over the input file, which the folder list then reads in its turn.
  List.Save();
  TBGList Again(Path);
  CheckReadBack(List, Again, Path);
}

void FuzzFolderList(const std::string& Path)
{
  TFolderList List(Path);
  for (int I = 0; I < List.Count(); ++I) {
    FUZZ_CHECK(List.IndexOfFolder(List.Items(I).Folder) >= 0);
    (void)List.DisplayName(I);
  }
  List.Save();
  TFolderList Again(Path);
  CheckReadBack(List, Again, Path);
}

// Besides the read-back: every name is listed once and found, in any A-Z case.
void FuzzNeverList(const std::string& Path)
{
  TNeverList List(Path);
  const std::vector<std::string> Folded = List.FoldedNames();
  FUZZ_CHECK(std::adjacent_find(Folded.begin(), Folded.end()) == Folded.end());
  for (int I = 0; I < List.Count(); ++I)
    FUZZ_CHECK(List.IndexOf(LowerAZ(List.Items(I))) == I);
  List.Save();
  TNeverList Again(Path);
  CheckReadBack(List, Again, Path);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const std::string Path = InputFile(Data, Size, "lst");
  FuzzBGList(Path);
  FuzzFolderList(InputFile(Data, Size, "lst"));
  FuzzNeverList(InputFile(Data, Size, "lst"));

  // The tag helpers on the input as one line, with tags that occur in it.
  const std::string Line(reinterpret_cast<const char*>(Data), Size);
  for (const char* Tag : {"f", "p", "fd", "fn", "sub", "use", ""}) {
    const std::string Value = TExList::ReadTag(Line, Tag);
    FUZZ_CHECK(Value.size() <= Line.size());
    (void)TExList::ReadIntTag(Line, Tag);
    (void)TExList::ReadBoolTag(Line, Tag);
  }
  for (const std::string& L : TExList::SplitLines(Line))
    FUZZ_CHECK(L.find_first_of("\r\n") == std::string::npos);
  return 0;
}
