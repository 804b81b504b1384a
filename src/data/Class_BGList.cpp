/*
 * Keeps a list of file names, each with a position, and stores it one line per record through the
 * reading and writing loops of TExList. Lookups go through IndexOfFile, a linear scan that ignores
 * the case of A to Z, so when a name occurs twice the first record answers. SetBGPos replaces or
 * removes that match, while Add and the loader append without looking for one.
 */
#include "data/Class_BGList.h"

#include "data/TextUtil.h"

#include <stdexcept>

namespace {
const char* const TagFile = "fn";
const char* const TagPosition = "pos";

// The field is one byte. Byte values are kept as they stand (the composition treats unknown
// ones as automatic); wider numbers would wrap onto a real position, so they read as bpAuto.
TBGPos PositionOf(int Value)
{
  if (Value < 0 || Value > 255)
    return bpAuto;
  return static_cast<TBGPos>(Value);
}

TBGItem ItemFromLine(const std::string& Line)
{
  TBGItem Item;
  Item.BGFile = TExList::ReadTag(Line, TagFile);
  Item.Position = PositionOf(TExList::ReadIntTag(Line, TagPosition));
  return Item;
}
} // namespace

TBGList::TBGList(const std::string& FileName) : TExList(FileName)
{
  // Runs here and not in the base constructor, where a virtual call would not yet reach this
  // class's AddRecordFromLine.
  LoadInitial();
}

void TBGList::Add(std::unique_ptr<TBGItem> Item)
{
  if (Item)
    FItems.push_back(std::move(Item));
}

void TBGList::ClearRecords()
{
  FItems.clear();
}

void TBGList::DeleteRecord(int Index)
{
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("DeleteRecord: index out of range");
  FItems.erase(FItems.begin() + Index);
}

int TBGList::IndexOfFile(const std::string& FileName) const
{
  for (int I = 0; I < Count(); ++I)
    if (SameTextAZ(FItems[I]->BGFile, FileName))
      return I;
  return -1;
}

TBGPos TBGList::GetBGPos(const std::string& FileName) const
{
  if (FileName.empty())
    return bpAuto;
  const int Index = IndexOfFile(FileName);
  return Index < 0 ? bpAuto : FItems[Index]->Position;
}

int TBGList::SetBGPos(std::unique_ptr<TBGItem> Item)
{
  if (!Item)
    return -1;
  const int Index = IndexOfFile(Item->BGFile);
  // A missing record already reads as bpAuto in GetBGPos, so this position is expressed by having
  // no record.
  if (Item->Position == bpAuto) {
    if (Index >= 0)
      DeleteRecord(Index);
    return -1;
  }
  if (Index < 0) {
    FItems.push_back(std::move(Item));
    return Count() - 1;
  }
  FItems[Index] = std::move(Item);
  return Index;
}

std::string TBGList::RecordLine(int Index) const
{
  const TBGItem& Item = Items(Index);
  return MakeTag(Item.BGFile, TagFile) + MakeIntTag(Item.Position, TagPosition);
}

void TBGList::AddRecordFromLine(const std::string& Line)
{
  FItems.push_back(std::make_unique<TBGItem>(ItemFromLine(Line)));
}

bool TBGList::LineHoldsRecord(const std::string& Line, int Index) const
{
  // A name holding the closing fn tag reads back cut off at that tag, so the comparison fails and
  // WriteLines leaves the record out.
  return ItemFromLine(Line) == Items(Index);
}
