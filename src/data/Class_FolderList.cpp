/*
 * Keeps an ordered list of folders with two switches each, stored one line per record through
 * TExList, and can merge an edited copy back into a list that changed in the meantime. MergeEdits
 * compares three states: the copy before editing, the copy after it, and this list now. It pairs
 * rows through IndexOfFolder, which ignores the case of A to Z and returns the first match.
 */
#include "data/Class_FolderList.h"

#include "data/TextUtil.h"
#include "platform/PathSyntax.h"

#include <algorithm>
#include <stdexcept>

namespace {
const char* const TagFolder = "fd";
const char* const TagSubFolders = "sub";
const char* const TagInUse = "use";

TFolderItem ItemFromLine(const std::string& Line)
{
  TFolderItem Item;
  Item.Folder = TExList::ReadTag(Line, TagFolder);
  Item.SubFolders = TExList::ReadBoolTag(Line, TagSubFolders);
  Item.InUse = TExList::ReadBoolTag(Line, TagInUse);
  return Item;
}
} // namespace

TFolderList::TFolderList(const std::string& FileName) : TExList(FileName)
{
  LoadInitial();
}

void TFolderList::Add(std::unique_ptr<TFolderItem> Item)
{
  if (Item)
    FItems.push_back(std::move(Item));
}

void TFolderList::ClearRecords()
{
  FItems.clear();
}

void TFolderList::DeleteRecord(int Index)
{
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("DeleteRecord: index out of range");
  FItems.erase(FItems.begin() + Index);
}

int TFolderList::IndexOfFolder(const std::string& Path) const
{
  for (int I = 0; I < Count(); ++I)
    if (SameTextAZ(FItems[I]->Folder, Path))
      return I;
  return -1;
}

std::string TFolderList::DisplayName(int Index) const
{
  std::string Folder = Items(Index).Folder;
  if (Folder.empty())
    return {};
  const std::string Whole = Folder;
  // With / as the separator, /data/pics/ loses its last character and yields pics, while / alone
  // becomes empty and falls through to Whole.
  if (Folder.back() == PathSeparator)
    Folder.pop_back();
  const size_t Last = Folder.find_last_of(PathSeparators);
  const std::string Part = Last == std::string::npos ? Folder : Folder.substr(Last + 1);
  if (!Part.empty())
    return Part;
  // The root folder has no last component: it shows as itself rather than as nothing.
  return Folder.empty() ? Whole : Folder;
}

void TFolderList::Assign(const TFolderList& Source)
{
  // Clearing first would empty the source too if both were the same list.
  if (&Source == this)
    return;
  ClearRecords();
  for (const auto& Item : Source.FItems)
    FItems.push_back(std::make_unique<TFolderItem>(*Item));
}

bool TFolderList::SameRecords(const TFolderList& Other) const
{
  return std::equal(FItems.begin(), FItems.end(), Other.FItems.begin(), Other.FItems.end(),
                    [](const auto& A, const auto& B) { return *A == *B; });
}

void TFolderList::MergeEdits(const TFolderList& Base, const TFolderList& Edited)
{
  if (SameRecords(Base)) {
    Assign(Edited); // nothing changed here: the edit as it stands, duplicates and all
    return;
  }
  // A renamed row counts as a removal of the old folder here and as an addition of the new one in
  // the next loop.
  for (int I = 0; I < Base.Count(); ++I) {
    const std::string& Folder = Base.Items(I).Folder;
    if (Edited.IndexOfFolder(Folder) < 0)
      if (const int Here = IndexOfFolder(Folder); Here >= 0)
        DeleteRecord(Here);
  }
  for (int I = 0; I < Edited.Count(); ++I) {
    const TFolderItem& Mine = Edited.Items(I);
    const int Was = Base.IndexOfFolder(Mine.Folder);
    const int Here = IndexOfFolder(Mine.Folder);
    if (Was < 0) {
      // The place is capped at the end: an added row at index 5 of Edited goes to index 2 when
      // only two rows are here. If the folder was also added here meanwhile, the row here stays as
      // it is.
      if (Here < 0)
        FItems.insert(FItems.begin() + std::min(I, Count()), std::make_unique<TFolderItem>(Mine));
      continue;
    }
    if (Here < 0)
      continue; // removed here meanwhile
    const TFolderItem& Old = Base.Items(Was);
    TFolderItem& Now = Items(Here);
    // Only fields the editor changed are copied: if the edit switched InUse on and SubFolders was
    // switched here meanwhile, both changes survive.
    if (Mine.Folder != Old.Folder)
      Now.Folder = Mine.Folder; // the same folder with other letter case
    if (Mine.SubFolders != Old.SubFolders)
      Now.SubFolders = Mine.SubFolders;
    if (Mine.InUse != Old.InUse)
      Now.InUse = Mine.InUse;
  }
}

std::string TFolderList::RecordLine(int Index) const
{
  const TFolderItem& Item = Items(Index);
  return MakeTag(Item.Folder, TagFolder) + MakeBoolTag(Item.SubFolders, TagSubFolders) +
         MakeBoolTag(Item.InUse, TagInUse);
}

void TFolderList::AddRecordFromLine(const std::string& Line)
{
  FItems.push_back(std::make_unique<TFolderItem>(ItemFromLine(Line)));
}

bool TFolderList::LineHoldsRecord(const std::string& Line, int Index) const
{
  return ItemFromLine(Line) == Items(Index);
}
