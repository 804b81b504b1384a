/*
 * Parses INI text into sections kept in file order, with indexes that map each folded name to a
 * position in the vector beside them. Load reads the whole file and hands it to LoadFromText,
 * which replaces whatever an earlier load left. Values are trimmed, unquoted and cut once, while
 * parsing, so a look-up only goes through Find and the section's KeyIndex and copies the stored
 * text. ProfileInt stands apart: it turns a text into a number and touches no object.
 */
#include "lang/Class_ProfileFile.h"

#include "data/TextUtil.h"

#include <limits>

namespace {
bool IsBlank(char C)
{
  return C == ' ' || C == '\t';
}

std::string_view Trimmed(std::string_view S)
{
  while (!S.empty() && IsBlank(S.front()))
    S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back()))
    S.remove_suffix(1);
  return S;
}

std::string_view Unquoted(std::string_view S)
{
  // A lone quotation mark is its own front and back; without the size test it would pass for a
  // pair and be lost.
  if (S.size() >= 2 && (S.front() == '"' || S.front() == '\'') && S.back() == S.front())
    return S.substr(1, S.size() - 2);
  return S;
}

std::string_view CutValue(std::string_view S)
{
  if (S.size() <= TProfileFile::MaxValueLength)
    return S;
  size_t End = TProfileFile::MaxValueLength;
  // S[End] is the first byte left out. If it continues a character, End steps back to that
  // character's lead byte, which is dropped too: a two-byte character at bytes 2046 and 2047
  // leaves 2046 bytes.
  while (End > 0 && (static_cast<unsigned char>(S[End]) & 0xC0) == 0x80)
    --End;
  return S.substr(0, End);
}

// Splits on CR LF, LF or CR.
std::vector<std::string_view> Lines(std::string_view Text)
{
  std::vector<std::string_view> Result;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find_first_of("\r\n", Start);
    if (End == std::string_view::npos)
      End = Text.size();
    Result.push_back(Text.substr(Start, End - Start));
    Start = End + 1;
    if (End + 1 < Text.size() && Text[End] == '\r' && Text[End + 1] == '\n')
      ++Start;
  }
  return Result;
}
} // namespace

bool TProfileFile::Load(const std::string& FileName)
{
  FSections.clear();
  FSectionIndex.clear();
  std::string Text;
  if (!ReadWholeFile(FileName, Text))
    return false;
  LoadFromText(Text);
  return true;
}

void TProfileFile::LoadFromText(std::string_view Text)
{
  FSections.clear();
  FSectionIndex.clear();
  // Left in place, the byte order mark would hide a "[" at the start of the first line.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF")
    Text.remove_prefix(3);
  // An index, not a pointer: the vector moves its sections as it grows.
  constexpr size_t NoSection = size_t(-1);
  size_t Current = NoSection; // also for the lines of a repeated section, which go nowhere
  for (std::string_view Line : Lines(Text)) {
    Line = Trimmed(Line);
    if (Line.empty() || Line.front() == ';')
      continue;
    if (Line.front() == '[') {
      const size_t Close = Line.find(']');
      const std::string_view Name =
          Trimmed(Line.substr(1, Close == Line.npos ? Line.npos : Close - 1));
      // FSections.size() is the position the new section is about to take, so the push_back below
      // has to follow before anything else is added.
      const auto [At, Added] = FSectionIndex.try_emplace(LowerAZ(Name), FSections.size());
      Current = Added ? At->second : NoSection;
      if (Added)
        FSections.push_back({std::string(Name), {}, {}});
      continue;
    }
    const size_t Eq = Line.find('=');
    if (Current == NoSection || Eq == std::string_view::npos)
      continue;
    const std::string_view Key = Trimmed(Line.substr(0, Eq));
    // Unquoting comes after trimming, so blanks inside the quotation marks survive, and before
    // cutting, so the marks do not count towards the limit.
    if (!Key.empty())
      AddEntry(FSections[Current], Key, CutValue(Unquoted(Trimmed(Line.substr(Eq + 1)))));
  }
}

// The first of repeated keys counts.
void TProfileFile::AddEntry(TSection& S, std::string_view Key, std::string_view Value)
{
  if (S.KeyIndex.try_emplace(LowerAZ(Key), S.Entries.size()).second)
    S.Entries.emplace_back(Key, Value);
}

const TProfileFile::TSection* TProfileFile::Find(std::string_view Section) const
{
  const auto At = FSectionIndex.find(LowerAZ(Section));
  return At == FSectionIndex.end() ? nullptr : &FSections[At->second];
}

bool TProfileFile::HasSection(std::string_view Section) const
{
  return Find(Section) != nullptr;
}

std::vector<std::string> TProfileFile::SectionNames() const
{
  std::vector<std::string> Names;
  for (const TSection& S : FSections)
    Names.push_back(S.Name);
  return Names;
}

std::vector<std::string> TProfileFile::KeyNames(std::string_view Section) const
{
  std::vector<std::string> Names;
  if (const TSection* S = Find(Section))
    for (const auto& Entry : S->Entries)
      Names.push_back(Entry.first);
  return Names;
}

std::string TProfileFile::Value(std::string_view Section, std::string_view Key,
                                const std::string& Default) const
{
  if (const TSection* S = Find(Section)) {
    const auto At = S->KeyIndex.find(LowerAZ(Key));
    if (At != S->KeyIndex.end())
      return S->Entries[At->second].second;
  }
  return Default;
}

int ProfileInt(std::string_view Text, int Default)
{
  Text = Trimmed(Text);
  bool Negative = false;
  if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
    Negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  int Base = 10;
  if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
    Base = 16;
    Text.remove_prefix(2);
  } else if (Text.size() > 1 && Text[0] == '$') {
    Base = 16;
    Text.remove_prefix(1);
  }
  if (Text.empty())
    return Default;
  long long N = 0;
  for (char C : Text) {
    int Digit = -1;
    if (C >= '0' && C <= '9')
      Digit = C - '0';
    else if (Base == 16 && C >= 'a' && C <= 'f')
      Digit = C - 'a' + 10;
    else if (Base == 16 && C >= 'A' && C <= 'F')
      Digit = C - 'A' + 10;
    if (Digit < 0)
      return Default;
    N = N * Base + Digit;
    // Tested after each digit, so N never grows past what one more step can hold, however long the
    // text is.
    if (N > std::numeric_limits<unsigned int>::max())
      return Default;
  }
  if (Base == 16 && !Negative) // "$FFFFFFFF" is -1, as a 32-bit pattern
    return static_cast<int>(static_cast<unsigned int>(N));
  // The negative range reaches one further: "-2147483648" passes, while "2147483648" gives
  // Default.
  if (N > std::numeric_limits<int>::max() + (Negative ? 1LL : 0LL))
    return Default;
  return static_cast<int>(Negative ? -N : N);
}
