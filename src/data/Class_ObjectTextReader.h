#pragma once
// Reads one object in the text form of streamed objects into its list of property values,
// checking the whole text before anything is used.

#include <cstdint>
#include <string>
#include <vector>

struct TObjectValue {
  enum TKind { vkIdent, vkInteger, vkFloat, vkString, vkList, vkSet, vkBinary, vkCollection };
  TKind Kind = vkIdent;
  std::string Text; // identifier, string bytes or binary data
  int64_t Integer = 0;
  double Float = 0;
  std::vector<TObjectValue> Items; // list entries; set and collection contents are dropped
};

struct TObjectProperty {
  std::string Name; // dotted path as written
  TObjectValue Value;
};

class TObjectTextReader {
public:
  // False on any syntax error, leaving Properties empty.
  static bool Parse(const std::string& Text, std::vector<TObjectProperty>& Properties);
};
