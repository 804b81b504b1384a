/*
 * Turns records into lines of tagged fields and back, leaving the record type to subclasses. By
 * default Load splits the file's text into lines and hands each to AddRecordFromLine, while Save
 * collects the lines from RecordLine and writes them as one text. Values are written without
 * escaping, so a record is stored only if LineHoldsRecord finds it unchanged after reading its
 * line back.
 */
#include "data/Class_ExList.h"

#include "data/TextUtil.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <string_view>

TExList::TExList(std::string FileName) : FFileName(std::move(FileName)) {}

void TExList::Load(bool Append)
{
  ReadRecords(FFileName, Append);
}

bool TExList::Save()
{
  return WriteRecords(FFileName);
}

std::string TExList::MakeTag(const std::string& Value, const std::string& Tag)
{
  return "<" + Tag + ">" + Value + "</" + Tag + ">";
}

std::string TExList::MakeIntTag(int Value, const std::string& Tag)
{
  return MakeTag(std::to_string(Value), Tag);
}

std::string TExList::MakeBoolTag(bool Value, const std::string& Tag)
{
  return MakeTag(Value ? "1" : "0", Tag);
}

std::string TExList::ReadTag(const std::string& Line, const std::string& Tag)
{
  const std::string Open = "<" + Tag + ">";
  const std::string Close = "</" + Tag + ">";
  const size_t OpenAt = Line.find(Open);
  const size_t CloseAt = Line.find(Close);
  if (OpenAt == std::string::npos || CloseAt == std::string::npos)
    return {};
  const size_t Start = OpenAt + Open.size();
  // An empty value puts the closing tag exactly at Start, and a closing tag ahead of the opening
  // one lies before it; both read as empty, like a missing tag.
  if (CloseAt <= Start)
    return {};
  return Line.substr(Start, CloseAt - Start);
}

int TExList::ReadIntTag(const std::string& Line, const std::string& Tag)
{
  const std::string Value = ReadTag(Line, Tag);
  const char* First = Value.data();
  const char* Last = First + Value.size();
  // from_chars takes no "+"; the decimal form allows one.
  if (First != Last && *First == '+' && Last - First > 1 && First[1] != '-')
    ++First;
  int Result = 0;
  const auto [End, Error] = std::from_chars(First, Last, Result);
  // The whole value must be a number that fits an int: 12x, a lone plus sign and an empty field
  // give 0, while +5 gives 5.
  if (Error != std::errc() || End != Last)
    return 0;
  return Result;
}

bool TExList::ReadBoolTag(const std::string& Line, const std::string& Tag)
{
  return ReadTag(Line, Tag) == "1";
}

std::vector<std::string> TExList::SplitLines(const std::string& Text)
{
  std::vector<std::string> Lines;
  const size_t End = std::min(Text.find('\0'), Text.size());
  size_t Start = 0;
  while (Start < End) {
    size_t Break = Text.find_first_of("\r\n", Start);
    if (Break == std::string::npos || Break > End)
      Break = End;
    Lines.push_back(Text.substr(Start, Break - Start));
    const bool CrLf = Break + 1 < End && Text[Break] == '\r' && Text[Break + 1] == '\n';
    // CR LF counts as one break, so a, CR LF, CR LF, b gives three lines: a, an empty one and b. A
    // break at the very end adds no empty line.
    Start = Break + (CrLf ? 2 : 1);
  }
  return Lines;
}

bool TExList::WriteLines(const std::string& FileName)
{
  std::string Content;
  for (int I = 0; I < Count(); ++I) {
    const std::string Line = RecordLine(I);
    // A name with a line break, a NUL or tags of the format in it would come back split, cut
    // short or with other fields: such a record stays out of the file (and in the list).
    if (Line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos &&
        LineHoldsRecord(Line, I))
      Content += Line + "\r\n";
  }
  return WriteFileAtomic(FileName, Content);
}

void TExList::ReadLines(const std::string& FileName, bool Append)
{
  // Clearing comes before the read, so without Append a file that cannot be read leaves the list
  // empty.
  if (!Append)
    ClearRecords();
  std::string Text;
  if (!ReadWholeFile(FileName, Text))
    return;
  try {
    for (const std::string& Line : SplitLines(Text))
      AddRecordFromLine(Line);
  } catch (const std::bad_alloc&) {
    // Records read so far stay.
  }
}
