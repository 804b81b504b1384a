/*
 * Shuffles by sorting: each name gets its hash in front as text, so the list's own order becomes
 * the round's order, and ShuffleRound moves on to a fresh seed once nothing sorts after the last
 * picture shown.
 */
#include "engine/ShuffleOrder.h"

#include "data/TextUtil.h"

#include <cstdio>

namespace {
// FNV-1a over the seed and the folded name, then a final mix so that neighbouring seeds give
// unrelated orders.
uint64_t KeyOf(uint32_t Seed, const std::string& Name)
{
  uint64_t H = 1469598103934665603ULL;
  const auto Eat = [&H](unsigned char C) {
    H ^= C;
    H *= 1099511628211ULL;
  };
  for (int Shift = 0; Shift < 32; Shift += 8)
    Eat(static_cast<unsigned char>(Seed >> Shift));
  for (const char C : Name)
    Eat(static_cast<unsigned char>(C >= 'A' && C <= 'Z' ? C - 'A' + 'a' : C));
  H ^= H >> 31;
  H *= 0x7fb5d329728ea185ULL;
  H ^= H >> 27;
  return H;
}

TExStringList KeyedList(const TExStringList& Files, uint32_t Seed)
{
  std::vector<std::string> Keyed;
  Keyed.reserve(size_t(Files.Count()));
  for (const std::string& Name : Files.Strings())
    Keyed.push_back(KeyedName(Seed, Name));
  TExStringList List;
  List.AddMany(std::move(Keyed));
  return List;
}

// The lowest bit is set so that a seed is never 0, which CurrentRound takes as none drawn yet.
uint32_t NextSeed(uint32_t Seed)
{
  return static_cast<uint32_t>(KeyOf(Seed, "next round") >> 32) | 1U;
}
} // namespace

std::string KeyedName(uint32_t Seed, const std::string& Name)
{
  char Key[17];
  // Padded to a fixed width so that text order is number order: 0x2a gives 000000000000002a.
  std::snprintf(Key, sizeof Key, "%016llx", static_cast<unsigned long long>(KeyOf(Seed, Name)));
  return std::string(Key) + '\x01' + Name;
}

std::string UnkeyedName(const std::string& Keyed)
{
  // The first mark ends the key, as hex digits cannot contain it; a plain name without one comes
  // back unchanged.
  const size_t Mark = Keyed.find('\x01');
  return Mark == std::string::npos ? Keyed : Keyed.substr(Mark + 1);
}

TShuffleRound ShuffleRound(const TExStringList& Files, uint32_t Seed, const std::string& After)
{
  TShuffleRound Round{KeyedList(Files, Seed), Seed, After.empty() ? "" : KeyedName(Seed, After)};
  const int Count = Round.Keyed.Count();
  // After need not be in the list: a deleted picture still marks its place.
  if (Count == 0 || Round.After.empty() || CompareTextAZ(Round.After, Round.Keyed[Count - 1]) < 0)
    return Round;
  // After was the round's last picture: a new round, which does not begin with it again.
  for (int Tries = 0; Tries < 8; ++Tries) {
    Round.Seed = NextSeed(Round.Seed);
    Round.Keyed = KeyedList(Files, Round.Seed);
    // With two pictures about half the seeds fail, so eight tries all fail about once in 256
    // rounds.
    if (Count < 2 || !SameTextAZ(UnkeyedName(Round.Keyed[0]), After))
      break;
  }
  Round.After.clear();
  return Round;
}
