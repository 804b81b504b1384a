/*
 * Parses by recursive descent with one token of look-ahead. Each grammar method starts with its
 * first token current in FLexer and, on success, leaves the token after its construct current, so
 * the methods can be chained without further steps. A false result passes straight up to
 * TObjectTextReader::Parse with no attempt to recover. Header names, order numbers, set elements
 * and collection properties are checked for syntax but not stored.
 */
#include "data/Class_ObjectTextReader.h"

#include "data/Class_ObjectTextLexer.h"

namespace {
// Deeper nesting of lists and collections is refused, so a crafted file cannot exhaust the stack.
constexpr int MaxDepth = 32;

using TLexer = TObjectTextLexer;

class TParser {
public:
  // Loads the first token, which Header expects to find current.
  explicit TParser(const std::string& Text) : FLexer(Text) { FLexer.Next(); }

  bool Object(std::vector<TObjectProperty>& Properties);

private:
  bool Header();
  bool Property(int Depth, std::vector<TObjectProperty>* Out);
  bool Value(int Depth, TObjectValue& Out);
  bool StringValue(TObjectValue& Out);
  bool ListValue(int Depth, TObjectValue& Out);
  bool SetValue(TObjectValue& Out);
  bool CollectionValue(int Depth, TObjectValue& Out);
  bool OrderModifier();
  bool Expect(char C);

  TLexer FLexer;
};

bool TParser::Expect(char C)
{
  if (!FLexer.IsChar(C))
    return false;
  FLexer.Next();
  return true;
}

bool TParser::Object(std::vector<TObjectProperty>& Properties)
{
  if (!Header())
    return false;
  // Text that stops before "end" cannot loop here: the end token is not a symbol, so Property
  // fails.
  while (!FLexer.IsSymbol("end")) {
    if (!Property(0, &Properties))
      return false;
  }
  // Anything but blanks after the closing "end" makes the whole text invalid.
  return FLexer.Next() == TLexer::tkEnd;
}

// object|inherited|inline [Name ":"] ClassName ["[" Integer "]"]
bool TParser::Header()
{
  if (!FLexer.IsSymbol("object") && !FLexer.IsSymbol("inherited") && !FLexer.IsSymbol("inline"))
    return false;
  if (FLexer.Next() != TLexer::tkSymbol)
    return false;
  // Whether the first name is an object name or the class name shows only now, by the ":" that may
  // follow it.
  FLexer.Next();
  if (FLexer.IsChar(':')) {
    if (FLexer.Next() != TLexer::tkSymbol)
      return false;
    FLexer.Next();
  }
  return !FLexer.IsChar('[') || OrderModifier();
}

bool TParser::OrderModifier()
{
  if (FLexer.Next() != TLexer::tkInteger)
    return false;
  FLexer.Next();
  return Expect(']');
}

// Name {"." Name} "=" Value; Out is null inside collections, whose properties are dropped.
bool TParser::Property(int Depth, std::vector<TObjectProperty>* Out)
{
  if (FLexer.Token() != TLexer::tkSymbol)
    return false;
  TObjectProperty Prop;
  Prop.Name = FLexer.Text();
  // The dots arrive as separate tokens, so "RecentBGList.Strings" is put together again from
  // three.
  while (FLexer.Next() == TLexer::tkChar && FLexer.IsChar('.')) {
    if (FLexer.Next() != TLexer::tkSymbol)
      return false;
    Prop.Name += "." + FLexer.Text();
  }
  if (!Expect('=') || !Value(Depth, Prop.Value))
    return false;
  if (Out)
    Out->push_back(std::move(Prop));
  return true;
}

bool TParser::Value(int Depth, TObjectValue& Out)
{
  // A property of the object itself has depth 0 and each list or collection around a value adds
  // one, so a value inside 33 of them fails.
  if (Depth > MaxDepth)
    return false;
  switch (FLexer.Token()) {
  case TLexer::tkSymbol:
    Out.Kind = TObjectValue::vkIdent;
    Out.Text = FLexer.Text();
    break;
  case TLexer::tkInteger:
    Out.Kind = TObjectValue::vkInteger;
    Out.Integer = FLexer.Integer();
    break;
  case TLexer::tkFloat:
    Out.Kind = TObjectValue::vkFloat;
    Out.Float = FLexer.Float();
    break;
  case TLexer::tkString:
    return StringValue(Out);
  case TLexer::tkChar:
    if (FLexer.IsChar('('))
      return ListValue(Depth, Out);
    if (FLexer.IsChar('['))
      return SetValue(Out);
    if (FLexer.IsChar('<'))
      return CollectionValue(Depth, Out);
    if (FLexer.IsChar('{')) {
      Out.Kind = TObjectValue::vkBinary;
      // The lexer reads the bytes straight from the characters behind "{", so no call of Next may
      // come before this.
      if (!FLexer.ReadBinary(Out.Text))
        return false;
      break;
    }
    return false;
  default:
    return false;
  }
  // Steps past the single-token values and past binary data, where "{" is still the current token.
  // The kinds that returned above have already stepped past their own end.
  FLexer.Next();
  return true;
}

// Parts joined by "+", across line breaks.
bool TParser::StringValue(TObjectValue& Out)
{
  Out.Kind = TObjectValue::vkString;
  Out.Text = FLexer.Text();
  // The "+" must be followed by another string: 'ab' + 'cd' gives "abcd", while 'ab' + 5 fails.
  while (FLexer.Next() == TLexer::tkChar && FLexer.IsChar('+')) {
    if (FLexer.Next() != TLexer::tkString)
      return false;
    Out.Text += FLexer.Text();
  }
  return FLexer.Token() != TLexer::tkError;
}

bool TParser::ListValue(int Depth, TObjectValue& Out)
{
  Out.Kind = TObjectValue::vkList;
  FLexer.Next();
  // Entries follow each other without commas and may be of any kind, lists included. An unclosed
  // list ends in failure, since Value refuses the end token.
  while (!FLexer.IsChar(')')) {
    TObjectValue Item;
    if (!Value(Depth + 1, Item))
      return false;
    Out.Items.push_back(std::move(Item));
  }
  FLexer.Next();
  return true;
}

// "[" [Element {"," Element}] "]" with identifiers or integers.
bool TParser::SetValue(TObjectValue& Out)
{
  Out.Kind = TObjectValue::vkSet;
  FLexer.Next();
  // The empty set is handled before the loop, which demands an element each time round; that is
  // also why "[a,]" is refused.
  if (FLexer.IsChar(']')) {
    FLexer.Next();
    return true;
  }
  for (;;) {
    if (FLexer.Token() != TLexer::tkSymbol && FLexer.Token() != TLexer::tkInteger)
      return false;
    FLexer.Next();
    if (FLexer.IsChar(']')) {
      FLexer.Next();
      return true;
    }
    if (!Expect(','))
      return false;
  }
}

// "<" {item ["[" Integer "]"] {Property} end} ">"
bool TParser::CollectionValue(int Depth, TObjectValue& Out)
{
  Out.Kind = TObjectValue::vkCollection;
  FLexer.Next();
  while (!FLexer.IsChar('>')) {
    if (!FLexer.IsSymbol("item"))
      return false;
    FLexer.Next();
    if (FLexer.IsChar('[') && !OrderModifier())
      return false;
    while (!FLexer.IsSymbol("end")) {
      // The null list makes Property parse and check the value, then drop it. The added depth
      // counts collections against the same limit as lists.
      if (!Property(Depth + 1, nullptr))
        return false;
    }
    FLexer.Next();
  }
  FLexer.Next();
  return true;
}
} // namespace

bool TObjectTextReader::Parse(const std::string& Text, std::vector<TObjectProperty>& Properties)
{
  Properties.clear();
  TParser Parser(Text);
  if (Parser.Object(Properties))
    return true;
  // Properties read before the error are already in the list, so it is emptied again to keep a
  // partial result from the caller.
  Properties.clear();
  return false;
}
