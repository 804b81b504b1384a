#include "data/Class_ExStringList.h"

#include "data/TextUtil.h"

#include <algorithm>

namespace {
const char* const NotAllowed =
    "IndexOfNext() not allowed for unsorted, case sensitive or duplicated list.";
const char* const NoDuplicates = "String list does not allow duplicates";
} // namespace

int TExStringList::Compare(const std::string& A, const std::string& B) const
{
  return CaseSensitive ? A.compare(B) : CompareTextAZ(A, B);
}

int TExStringList::Add(const std::string& S)
{
  if (!Sorted) {
    FItems.push_back(S);
    return Count() - 1;
  }
  const auto At = std::lower_bound(
      FItems.begin(), FItems.end(), S,
      [this](const std::string& Entry, const std::string& Key) { return Compare(Entry, Key) < 0; });
  const int Index = static_cast<int>(At - FItems.begin());
  if (At != FItems.end() && Compare(*At, S) == 0) {
    if (Duplicates == TDuplicates::dupIgnore)
      return Index;
    if (Duplicates == TDuplicates::dupError)
      throw EListError(NoDuplicates);
  }
  FItems.insert(At, S);
  return Index;
}

// Sorting the batch once and merging it in gives what adding one by one gives: among equal
// strings the one added first stays, whether it was in the list before or came earlier in Items.
void TExStringList::AddMany(std::vector<std::string> Items)
{
  if (!Sorted || Duplicates != TDuplicates::dupIgnore) {
    for (const std::string& S : Items)
      Add(S);
    return;
  }
  const auto Less = [this](const std::string& A, const std::string& B) {
    return Compare(A, B) < 0;
  };
  const auto Same = [this](const std::string& A, const std::string& B) {
    return Compare(A, B) == 0;
  };
  std::stable_sort(Items.begin(), Items.end(), Less);
  Items.erase(std::unique(Items.begin(), Items.end(), Same), Items.end());
  std::vector<std::string> Merged;
  Merged.reserve(FItems.size() + Items.size());
  auto Old = FItems.begin();
  auto New = Items.begin();
  while (Old != FItems.end() && New != Items.end()) {
    const int C = Compare(*Old, *New);
    if (C <= 0) {
      if (C == 0)
        ++New; // the entry already held wins
      Merged.push_back(std::move(*Old++));
    } else {
      Merged.push_back(std::move(*New++));
    }
  }
  std::move(Old, FItems.end(), std::back_inserter(Merged));
  std::move(New, Items.end(), std::back_inserter(Merged));
  FItems = std::move(Merged);
}

int TExStringList::IndexOf(const std::string& S) const
{
  if (!Sorted) {
    for (int I = 0; I < Count(); ++I)
      if (Compare(FItems[I], S) == 0)
        return I;
    return -1;
  }
  const auto At = std::lower_bound(
      FItems.begin(), FItems.end(), S,
      [this](const std::string& Entry, const std::string& Key) { return Compare(Entry, Key) < 0; });
  if (At == FItems.end() || Compare(*At, S) != 0)
    return -1;
  return static_cast<int>(At - FItems.begin());
}

// Bisection that keeps its last probe: the entry after S when S is held, else the first entry
// above S; wraps to 0 past the end.
int TExStringList::IndexOfNext(const std::string& S) const
{
  if (!Sorted || CaseSensitive || Duplicates == TDuplicates::dupAccept)
    throw EListError(NotAllowed);
  int Lo = 0;
  int Hi = Count() - 1;
  int Mid = -1;
  int Cmp = -1;
  while (Hi >= Lo) {
    Mid = Lo + (Hi - Lo) / 2;
    Cmp = Compare(S, FItems[Mid]);
    if (Cmp < 0)
      Hi = Mid - 1;
    else if (Cmp == 0)
      break;
    else
      Lo = Mid + 1;
  }
  const int Result = Cmp < 0 ? Mid : Mid + 1;
  return Result > Count() - 1 ? 0 : Result;
}
