/*
 * Keeps a list of named hot keys and drives the platform's hot-key service from it. SetHotKey
 * finds or adds the entry, obtains its identifier and replaces the key registered before. The
 * callbacks sit in the shared service from construction to destruction, so a second object alive
 * at the same time would take them over.
 */
#include "shell/Class_HotKeys.h"

#include "data/TextUtil.h"
#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

#include <algorithm>

namespace {
IGlobalHotKeys* Service()
{
  return PlatformInstalled() ? Platform().HotKeys.get() : nullptr;
}

constexpr TShortCut ModifierBits = scShift | scCtrl | scAlt;
} // namespace

THotKeys::THotKeys(std::function<void(int Id)> OnPressed, std::function<void(int Id)> OnRefused)
{
  if (IGlobalHotKeys* S = Service()) {
    S->SetPressedHandler(std::move(OnPressed));
    S->SetRefusedHandler(std::move(OnRefused));
  }
}

THotKeys::~THotKeys()
{
  if (IGlobalHotKeys* S = Service()) {
    S->SetPressedHandler(nullptr);
    S->SetRefusedHandler(nullptr);
  }
}

bool THotKeys::SetHotKey(TShortCut ShortCut, const std::string& Name)
{
  IGlobalHotKeys* S = Service();
  auto It = std::find_if(FItems.begin(), FItems.end(),
                         [&](const THotKeyItem& I) { return SameTextAZ(I.Name, Name); });
  if (It == FItems.end())
    It = FItems.insert(FItems.end(), THotKeyItem{});
  It->Name = Name;
  // An entry keeps the one identifier it got first: taking a new reference on every call
  // would pile up references that nothing gives back.
  if (It->Id < 0 && S)
    It->Id = S->AcquireId(Name);
  // Without a service or identifier, withdrawing a key succeeds and setting one fails.
  if (!S || It->Id < 0)
    return ShortCut == 0;
  // The old key goes first, so a refused new one leaves the name without a key.
  S->Unregister(It->Id);
  ShortCut = RegisteredShortCut(ShortCut);
  if (ShortCut == 0)
    return true;
  unsigned Mods = 0;
  if (ShortCut & scAlt)
    Mods |= IGlobalHotKeys::ModAlt;
  if (ShortCut & scCtrl)
    Mods |= IGlobalHotKeys::ModControl;
  return S->Register(It->Id, Mods, unsigned(ShortCut & ~ModifierBits));
}

void THotKeys::RemoveAt(int Index)
{
  if (Index < 0 || Index >= Count())
    return;
  // The key is withdrawn while the identifier is still held; once released, that number could go
  // to another name.
  const int Id = FItems[size_t(Index)].Id;
  if (IGlobalHotKeys* S = Service(); S && Id >= 0) {
    S->Unregister(Id);
    S->ReleaseId(Id);
  }
  FItems.erase(FItems.begin() + Index);
}

void THotKeys::RemoveAll()
{
  // Runs backwards because each removal shifts the later entries down by one.
  for (int I = Count() - 1; I >= 0; --I)
    RemoveAt(I);
}

int THotKeys::IdAt(int Index) const
{
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)].Id : -1;
}

std::string THotKeys::ShortCutText(TShortCut ShortCut)
{
  return ::ShortCutText(RegisteredShortCut(ShortCut));
}
