#include "platform/Class_HotKeyIds.h"

namespace {
std::string FoldAZ(const std::string& S)
{
  std::string R = S;
  for (char& C : R)
    if (C >= 'A' && C <= 'Z')
      C = char(C - 'A' + 'a');
  return R;
}
} // namespace

int THotKeyIds::Acquire(const std::string& Name)
{
  // An empty key marks a free slot, so the empty name gets a key of its own.
  // WORKAROUND: appended rather than `"=" + std::string&&`, which GCC 12 at -O3 flags with a
  // false -Wrestrict.
  std::string Key(1, '=');
  Key += FoldAZ(Name);
  int Free = -1;
  for (size_t I = 0; I < FEntries.size(); ++I) {
    if (FEntries[I].Key == Key) {
      ++FEntries[I].References;
      return int(I);
    }
    if (Free < 0 && FEntries[I].References == 0)
      Free = int(I);
  }
  if (Free < 0) {
    Free = int(FEntries.size());
    FEntries.emplace_back();
  }
  FEntries[size_t(Free)] = {Key, 1};
  return Free;
}

void THotKeyIds::Release(int Id)
{
  if (Id < 0 || size_t(Id) >= FEntries.size() || FEntries[size_t(Id)].References == 0)
    return;
  if (--FEntries[size_t(Id)].References == 0)
    FEntries[size_t(Id)].Key.clear();
}
