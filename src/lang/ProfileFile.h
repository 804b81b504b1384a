#pragma once
// An INI file read with the rules of the Windows profile-string functions, as language files
// are: section and key names match without regard to the case of A-Z, blanks around names and
// values are dropped, one pair of enclosing quotation marks (" or ') is removed from a value, and a
// value is cut to 2047 bytes (never inside a UTF-8 character). The first of repeated sections and
// keys counts. Lines starting with ";" are comments.

#include <string>
#include <string_view>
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
  struct TSection {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Entries;
  };
  const TSection* Find(std::string_view Section) const;

  std::vector<TSection> FSections;
};

// An integer the way language files write sizes: decimal, or hexadecimal after "0x" or "$",
// with an optional sign. Default for anything else, and for values beyond 32 bits.
int ProfileInt(std::string_view Text, int Default);
