/*
 * Keeps picture names in FItems in the order they were added and finds them by a linear scan with
 * A-Z folded. Contains rests on IndexOf, and Add and Remove go through these two, so they agree on
 * what counts as the same name. The protected overrides turn an entry into a tagged line and back.
 */
#include "data/Class_NeverList.h"

#include "data/TextUtil.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace {
const char* const TagFile = "fn";
} // namespace

TNeverList::TNeverList(const std::string& FileName) : TExList(FileName)
{
  // The base part is complete by now, so virtual calls from here reach this class's overrides;
  // from the base constructor they would not.
  LoadInitial();
}

void TNeverList::ClearRecords()
{
  FItems.clear();
}

void TNeverList::DeleteRecord(int Index)
{
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("DeleteRecord: index out of range");
  FItems.erase(FItems.begin() + Index);
}

int TNeverList::IndexOf(const std::string& Picture) const
{
  for (int I = 0; I < Count(); ++I)
    if (SameTextAZ(FItems[I], Picture))
      return I;
  return -1;
}

bool TNeverList::Add(const std::string& Picture)
{
  if (Picture.empty() || Contains(Picture))
    return false;
  FItems.push_back(Picture);
  return true;
}

bool TNeverList::Remove(const std::string& Picture)
{
  const int Index = IndexOf(Picture);
  if (Index < 0)
    return false;
  DeleteRecord(Index);
  return true;
}

std::vector<std::string> TNeverList::FoldedNames() const
{
  std::vector<std::string> Names;
  Names.reserve(FItems.size());
  for (const std::string& Item : FItems)
    Names.push_back(LowerAZ(Item));
  std::sort(Names.begin(), Names.end());
  return Names;
}

// A name listed twice (a hand-edited file) is kept once, where it first stands.
void TNeverList::ReadRecords(const std::string& FileName, bool Append)
{
  ReadLines(FileName, Append);
  std::unordered_set<std::string> Seen;
  // insert gives false for a folded name already in Seen: "A.jpg", "b.jpg", "a.JPG" becomes
  // "A.jpg", "b.jpg".
  std::erase_if(FItems,
                [&Seen](const std::string& Item) { return !Seen.insert(LowerAZ(Item)).second; });
}

std::string TNeverList::RecordLine(int Index) const
{
  return MakeTag(Items(Index), TagFile);
}

void TNeverList::AddRecordFromLine(const std::string& Line)
{
  // Appends without the duplicate test of Add, since ReadRecords removes repeats after the lines
  // are read.
  if (std::string Picture = ReadTag(Line, TagFile); !Picture.empty())
    FItems.push_back(std::move(Picture));
}

bool TNeverList::LineHoldsRecord(const std::string& Line, int Index) const
{
  // An exact comparison, unlike IndexOf: a line that differs in letter case does not match.
  return ReadTag(Line, TagFile) == Items(Index);
}
