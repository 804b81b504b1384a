#include "data/Class_ExStringList.h"

#include "data/TextUtil.h"

#include <algorithm>
#include <cstring>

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

namespace {
char FoldedAZ(char C)
{
  return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

// Each string's folded form, made once into one buffer, so that the sort compares keys with
// memcmp instead of folding the same bytes again in every comparison.
class TSortKeys {
public:
  explicit TSortKeys(const std::vector<std::string>& Items)
  {
    size_t Total = 0;
    for (const std::string& S : Items)
      Total += S.size();
    FBytes.reserve(Total);
    FKeys.reserve(Items.size());
    for (const std::string& S : Items) {
      FKeys.push_back({FBytes.size(), S.size()});
      for (const char C : S)
        FBytes.push_back(FoldedAZ(C));
    }
  }
  // Indexes of Items in the list's order, equal strings in their original order.
  std::vector<size_t> Order() const
  {
    std::vector<size_t> Index(FKeys.size());
    for (size_t I = 0; I < Index.size(); ++I)
      Index[I] = I;
    std::stable_sort(Index.begin(), Index.end(),
                     [this](size_t A, size_t B) { return Compare(A, B) < 0; });
    return Index;
  }
  int Compare(size_t A, size_t B) const
  {
    const TKey& KA = FKeys[A];
    const TKey& KB = FKeys[B];
    const int C = std::memcmp(FBytes.data() + KA.Offset, FBytes.data() + KB.Offset,
                              std::min(KA.Size, KB.Size));
    if (C != 0 || KA.Size == KB.Size)
      return C;
    return KA.Size < KB.Size ? -1 : 1;
  }

private:
  struct TKey {
    size_t Offset;
    size_t Size;
  };
  std::string FBytes;
  std::vector<TKey> FKeys;
};

// The batch sorted by CompareTextAZ, duplicates after the first dropped.
std::vector<std::string> SortedUnique(std::vector<std::string>& Items)
{
  const TSortKeys Keys(Items);
  const std::vector<size_t> Order = Keys.Order();
  std::vector<std::string> Sorted;
  Sorted.reserve(Order.size());
  for (size_t I = 0; I < Order.size(); ++I)
    if (I == 0 || Keys.Compare(Order[I - 1], Order[I]) != 0)
      Sorted.push_back(std::move(Items[Order[I]]));
  return Sorted;
}
} // namespace

// Sorting the batch once and merging it in gives what adding one by one gives: among equal
// strings the one added first stays, whether it was in the list before or came earlier in Items.
void TExStringList::AddMany(std::vector<std::string> Items)
{
  if (!Sorted || Duplicates != TDuplicates::dupIgnore) {
    for (const std::string& S : Items)
      Add(S);
    return;
  }
  if (!CaseSensitive)
    Items = SortedUnique(Items);
  else {
    const auto Less = [](const std::string& A, const std::string& B) { return A < B; };
    std::stable_sort(Items.begin(), Items.end(), Less);
    Items.erase(std::unique(Items.begin(), Items.end()), Items.end());
  }
  if (FItems.empty()) {
    FItems = std::move(Items);
    return;
  }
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
