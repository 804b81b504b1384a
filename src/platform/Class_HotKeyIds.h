#pragma once
// Hot-key identifiers by name where the system has no global atom table: names compare without
// regard to the case of A to Z, each acquisition takes a reference, and a released name's number
// is reused, as atoms behave.

#include <string>
#include <vector>

class THotKeyIds {
public:
  int Acquire(const std::string& Name); // 0 and up
  void Release(int Id);                 // unknown identifiers are ignored

private:
  struct TEntry {
    std::string Key; // the name in lower case; empty when the slot is free
    int References = 0;
  };
  std::vector<TEntry> FEntries; // index = identifier
};
