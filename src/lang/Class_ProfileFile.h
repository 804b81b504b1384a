#pragma once
// An INI file read with the rules of the Windows profile-string functions, as language files
// are: section and key names match without regard to the case of A-Z, blanks around names and
// values are dropped, one pair of enclosing quotation marks (" or ') is removed from a value, and a
// value is cut to 2047 bytes (never inside a UTF-8 character). The first of repeated sections and
// keys counts. Lines starting with ";" are comments.

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class TProfileFile {
public:
  static constexpr size_t MaxValueLength = 2047;

  // False when the file cannot be read; the object is then empty.
  bool Load(const std::string& FileName);
  void LoadFromText(std::string_view Text);

  bool HasSection(std::string_view Section) const;
  std::vector<std::string> SectionNames() const; // in file order
  // The keys of a section in file order.
  std::vector<std::string> KeyNames(std::string_view Section) const;
  std::string Value(std::string_view Section, std::string_view Key,
                    const std::string& Default = {}) const;

private:
  // Names are looked up through indexes keyed by the name with A-Z folded, so that reading and
  // each look-up take the same time however many sections and keys come before.
  using TIndex = std::unordered_map<std::string, size_t>;
  struct TSection {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Entries;
    TIndex KeyIndex;
  };
  const TSection* Find(std::string_view Section) const;
  static void AddEntry(TSection& S, std::string_view Key, std::string_view Value);

  std::vector<TSection> FSections;
  TIndex FSectionIndex;
};

// An integer the way language files write sizes: decimal, or hexadecimal after "0x" or "$",
// with an optional sign. Default for anything else, and for values beyond 32 bits.
int ProfileInt(std::string_view Text, int Default);
