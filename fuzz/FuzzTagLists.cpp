// The tagged-record list files (pictures with their positions, folders with their flags): any
// file loads without harm, and a saved list reads back record for record.

#include "FuzzSupport.h"
#include "data/Class_BGList.h"
#include "data/Class_ExList.h"
#include "data/Class_FolderList.h"

#include <string>

namespace {
template <typename TList> void CheckSameCount(const TList& A, const TList& B)
{
  FUZZ_CHECK(A.Count() == B.Count());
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
  const TBGList Again(Path);
  CheckSameCount(List, Again);
}

void FuzzFolderList(const std::string& Path)
{
  TFolderList List(Path);
  for (int I = 0; I < List.Count(); ++I) {
    FUZZ_CHECK(List.IndexOfFolder(List.Items(I).Folder) >= 0);
    (void)List.DisplayName(I);
  }
  List.Save();
  const TFolderList Again(Path);
  CheckSameCount(List, Again);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const std::string Path = InputFile(Data, Size, "lst");
  FuzzBGList(Path);
  FuzzFolderList(InputFile(Data, Size, "lst"));

  // The tag helpers on the input as one line, with tags that occur in it.
  const std::string Line(reinterpret_cast<const char*>(Data), Size);
  for (const char* Tag : {"f", "p", "fd", "sub", "use", ""}) {
    const std::string Value = TExList::ReadTag(Line, Tag);
    FUZZ_CHECK(Value.size() <= Line.size());
    (void)TExList::ReadIntTag(Line, Tag);
    (void)TExList::ReadBoolTag(Line, Tag);
  }
  for (const std::string& L : TExList::SplitLines(Line))
    FUZZ_CHECK(L.find_first_of("\r\n") == std::string::npos);
  return 0;
}
