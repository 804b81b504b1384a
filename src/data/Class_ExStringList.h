#pragma once
// A sorted, case-insensitive string list without duplicates that can name the entry following
// any string, present or not. The order is the byte order with the letters A to Z folded.

#include <stdexcept>
#include <string>
#include <vector>

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class EListError : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

class TExStringList {
public:
  TExStringList() = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& operator[](int Index) const { return FItems.at(Index); }
  const std::vector<std::string>& Strings() const { return FItems; }

  // Returns the entry's index (the existing one for a duplicate that is ignored).
  int Add(const std::string& S);
  // Adds many at once, sorting once: the same order and duplicate rule as Add one by one.
  void AddMany(std::vector<std::string> Items);
  int IndexOf(const std::string& S) const;
  void Clear() { FItems.clear(); }

  int IndexOfNext(const std::string& S) const;

  // The base list's settings; IndexOfNext refuses any but sorted, case-insensitive, ignoring
  // or refusing duplicates.
  bool Sorted = true;
  bool CaseSensitive = false;
  TDuplicates Duplicates = TDuplicates::dupIgnore;

private:
  int Compare(const std::string& A, const std::string& B) const;
  std::vector<std::string> FItems;
};
