/*
 * Answers hot-key and display-mode requests from lists and flags that a test fills in; a refused
 * request changes nothing.
 */
#include "platform/fake/FakeServices.h"

#include <algorithm>

bool TFakeHotKeys::Register(int Id, unsigned Modifiers, unsigned VirtualKey)
{
  const std::pair Key{Modifiers, VirtualKey};
  if (std::find(Taken.begin(), Taken.end(), Key) != Taken.end())
    return false;
  for (const auto& [OtherId, OtherKey] : Registered)
    if (OtherId != Id && OtherKey == Key)
      return false;
  // An identifier that registers again swaps its old key for the new one; after a refusal it still
  // holds the old one.
  Registered[Id] = Key;
  return true;
}

bool TFakeHotKeys::Press(int Id)
{
  if (Paused || !Registered.count(Id))
    return false;
  if (Handler)
    Handler(Id);
  return true;
}

bool TFakeDisplayModes::Switch(const TDisplayMode& Mode)
{
  if (Refuse || std::find(List.begin(), List.end(), Mode) == List.end())
    return false;
  CurrentMode = Mode;
  return true;
}
