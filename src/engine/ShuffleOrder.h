#pragma once
// Shuffle without repeats: each round shows every picture once, in an order of its own. A
// picture's place in a round comes from a hash of the round's seed and its name (letters A-Z
// folded), so the order needs nothing stored beyond the seed and the last picture shown, and
// pictures added or removed during a round leave the others' order as it was.

#include "data/Class_ExStringList.h"

#include <cstdint>
#include <string>

// The round of Seed, as a sorted list of keyed names ("<16 hex digits of the key>\x01<name>");
// the sequence goes on after Keyed(Seed, After). When After is the round's last picture, the
// next round begins: a new seed (whose first picture is not After, where there is another) and
// nothing shown of it yet.
struct TShuffleRound {
  TExStringList Keyed;
  uint32_t Seed = 0;
  std::string After; // keyed; empty: from the round's first picture
};
TShuffleRound ShuffleRound(const TExStringList& Files, uint32_t Seed, const std::string& After);
std::string KeyedName(uint32_t Seed, const std::string& Name);
// The name of a keyed entry.
std::string UnkeyedName(const std::string& Keyed);
