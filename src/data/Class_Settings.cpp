#include "data/Class_Settings.h"

#include "data/Class_ObjectTextReader.h"
#include "data/Class_ObjectTextWriter.h"
#include "data/DayNumber.h"
#include "data/TextUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {
using TValue = TObjectValue;

constexpr std::array<const char*, 4> BGChangerNames = {"chgDisabled", "chgOnStart", "chgTime",
                                                       "chgDay"};
constexpr std::array<const char*, 2> SequenceNames = {"sqSequential", "sqShuffle"};
constexpr std::array<const char*, 2> CalTextOptnNames = {"ctCustom", "ctBGName"};
constexpr std::array<const char*, 2> BooleanNames = {"False", "True"};
constexpr std::array<const char*, 2> MonitorModeNames = {"mmSpan", "mmEach"};

template <typename T> struct TSetterArg;
template <typename A> struct TSetterArg<void (TSettings::*)(A)> {
  using Type = std::remove_cvref_t<A>;
};
template <auto Setter> using TArgOf = typename TSetterArg<decltype(Setter)>::Type;

// --- Writing: each property in its text form, or nothing when it is not written. ------------

template <auto Getter, const auto& Names>
void WriteEnum(const TSettings& S, TObjectTextWriter& W, const char* Name)
{
  const auto Index = static_cast<size_t>((S.*Getter)());
  // A value without a name has no text form; left out, it reads back as the default.
  if (Index < Names.size())
    W.Identifier(Name, Names[Index]);
}

// For the properties added to the design's: left out at their default, so that a file of the
// design's settings is written exactly as before.
template <auto Getter, const auto& Names, auto Default>
void WriteEnumUnlessDefault(const TSettings& S, TObjectTextWriter& W, const char* Name)
{
  if ((S.*Getter)() != Default)
    WriteEnum<Getter, Names>(S, W, Name);
}

template <auto Getter> void WriteInteger(const TSettings& S, TObjectTextWriter& W, const char* Name)
{
  W.Integer(Name, (S.*Getter)());
}

// An added property's number, left out at zero (its default).
template <auto Getter>
void WriteIntegerUnlessZero(const TSettings& S, TObjectTextWriter& W, const char* Name)
{
  if ((S.*Getter)() != 0)
    WriteInteger<Getter>(S, W, Name);
}

template <auto Getter> void WriteReal(const TSettings& S, TObjectTextWriter& W, const char* Name)
{
  const double Value = (S.*Getter)();
  // Zero is written too: left out, it would read back as the default, and a calendar placed at
  // the left or top edge would move after a restart. Not a number and infinities have no text
  // form the reader takes: left out.
  if (std::isfinite(Value))
    W.Real(Name, Value);
}

template <auto Getter> void WriteString(const TSettings& S, TObjectTextWriter& W, const char* Name)
{
  if (!(S.*Getter)().empty())
    W.String(Name, (S.*Getter)());
}

template <auto Getter>
void WriteStringList(const TSettings& S, TObjectTextWriter& W, const char* Name)
{
  if (!(S.*Getter)().empty())
    W.StringList(Name, (S.*Getter)());
}

// --- Reading: false when the value has the wrong kind for the property. ---------------------

// Enumerations and Booleans: one of the type's names; any other identifier is a wrong kind,
// since the one-byte property has no value for it.
template <auto Setter, const auto& Names> bool ReadEnum(TSettings& S, const TValue& V)
{
  if (V.Kind != TValue::vkIdent)
    return false;
  for (size_t I = 0; I < Names.size(); ++I) {
    if (SameTextAZ(V.Text, Names[I])) {
      (S.*Setter)(static_cast<TArgOf<Setter>>(I));
      return true;
    }
  }
  return false;
}

// An integer that the property cannot hold is passed over: the property keeps the value it had
// (cut to fit, a count, interval or date would be some unrelated number), and the lines after
// it are still read.
template <auto Setter> bool ReadInteger(TSettings& S, const TValue& V)
{
  using TInt = TArgOf<Setter>;
  if (V.Kind != TValue::vkInteger)
    return false;
  if (V.Integer >= std::numeric_limits<TInt>::min() &&
      V.Integer <= std::numeric_limits<TInt>::max())
    (S.*Setter)(static_cast<TInt>(V.Integer));
  return true;
}

// A hot key is a 16-bit property: it takes the low 16 bits of any integer, as a 16-bit property
// of the streaming system does.
template <auto Setter> bool ReadShortCut(TSettings& S, const TValue& V)
{
  if (V.Kind != TValue::vkInteger)
    return false;
  (S.*Setter)(static_cast<TShortCut>(static_cast<uint64_t>(V.Integer) & 0xFFFF));
  return true;
}

template <auto Setter> bool ReadReal(TSettings& S, const TValue& V)
{
  if (V.Kind == TValue::vkFloat)
    (S.*Setter)(V.Float);
  else if (V.Kind == TValue::vkInteger)
    (S.*Setter)(static_cast<double>(V.Integer));
  else
    return false;
  return true;
}

template <auto Setter> bool ReadString(TSettings& S, const TValue& V)
{
  if (V.Kind != TValue::vkString)
    return false;
  (S.*Setter)(V.Text);
  return true;
}

template <auto Setter> bool ReadStringList(TSettings& S, const TValue& V)
{
  if (V.Kind != TValue::vkList)
    return false;
  std::vector<std::string> Entries;
  for (const TValue& Item : V.Items) {
    if (Item.Kind != TValue::vkString)
      return false;
    Entries.push_back(Item.Text);
  }
  (S.*Setter)(Entries);
  return true;
}

struct TPropertyRule {
  const char* Name;
  void (*Write)(const TSettings&, TObjectTextWriter&, const char*);
  bool (*Read)(TSettings&, const TValue&);
};

using T = TSettings;

// The properties in declaration order, which is also their order in the file.
const TPropertyRule Rules[] = {
    {"BGChanger", WriteEnum<&T::BGChanger, BGChangerNames>,
     ReadEnum<&T::SetBGChanger, BGChangerNames>},
    {"Sequence", WriteEnum<&T::Sequence, SequenceNames>, ReadEnum<&T::SetSequence, SequenceNames>},
    {"TimeInterval", WriteInteger<&T::TimeInterval>, ReadInteger<&T::SetTimeInterval>},
    {"DayInterval", WriteInteger<&T::DayInterval>, ReadInteger<&T::SetDayInterval>},
    {"LastChangeDate", WriteInteger<&T::LastChangeDate>, ReadInteger<&T::SetLastChangeDate>},
    {"FavBG", WriteString<&T::FavBG>, ReadString<&T::SetFavBG>},
    {"CalStyle", WriteString<&T::CalStyle>, ReadString<&T::SetCalStyle>},
    {"CalX", WriteReal<&T::CalX>, ReadReal<&T::SetCalX>},
    {"CalY", WriteReal<&T::CalY>, ReadReal<&T::SetCalY>},
    {"CalCustomText", WriteString<&T::CalCustomText>, ReadString<&T::SetCalCustomText>},
    {"CalTextOptn", WriteEnum<&T::CalTextOptn, CalTextOptnNames>,
     ReadEnum<&T::SetCalTextOptn, CalTextOptnNames>},
    {"CalOpacity", WriteInteger<&T::CalOpacity>, ReadInteger<&T::SetCalOpacity>},
    {"HotChangeBG", WriteInteger<&T::HotChangeBG>, ReadShortCut<&T::SetHotChangeBG>},
    {"HotFavBG", WriteInteger<&T::HotFavBG>, ReadShortCut<&T::SetHotFavBG>},
    {"HotClearBG", WriteInteger<&T::HotClearBG>, ReadShortCut<&T::SetHotClearBG>},
    {"CurBGFile", WriteString<&T::CurBGFile>, ReadString<&T::SetCurBGFile>},
    {"AutoChangeBGFile", WriteString<&T::AutoChangeBGFile>, ReadString<&T::SetAutoChangeBGFile>},
    {"SkipSize", WriteInteger<&T::SkipSize>, ReadInteger<&T::SetSkipSize>},
    {"FirstTimeRunning", WriteEnum<&T::FirstTimeRunning, BooleanNames>,
     ReadEnum<&T::SetFirstTimeRunning, BooleanNames>},
    {"FirstUseDate", WriteInteger<&T::FirstUseDate>, ReadInteger<&T::SetFirstUseDate>},
    {"ChangeCount", WriteInteger<&T::ChangeCount>, ReadInteger<&T::SetChangeCount>},
    {"RecentBGList.Strings", WriteStringList<&T::RecentBGList>,
     ReadStringList<&T::SetRecentBGList>},
    {"RecentListMax", WriteInteger<&T::RecentListMax>, ReadInteger<&T::SetRecentListMax>},
    {"Language", WriteString<&T::Language>, ReadString<&T::SetLanguage>},
    {"AutoRun", WriteEnum<&T::AutoRun, BooleanNames>, ReadEnum<&T::SetAutoRun, BooleanNames>},
    {"AutoExit", WriteEnum<&T::AutoExit, BooleanNames>, ReadEnum<&T::SetAutoExit, BooleanNames>},
    {"MonitorMode", WriteEnumUnlessDefault<&T::MonitorMode, MonitorModeNames, mmSpan>,
     ReadEnum<&T::SetMonitorMode, MonitorModeNames>},
    {"MatchOrientation", WriteEnumUnlessDefault<&T::MatchOrientation, BooleanNames, true>,
     ReadEnum<&T::SetMatchOrientation, BooleanNames>},
    {"MonitorBGFiles.Strings", WriteStringList<&T::MonitorBGFiles>,
     ReadStringList<&T::SetMonitorBGFiles>},
    {"HotPreviousBG", WriteIntegerUnlessZero<&T::HotPreviousBG>,
     ReadShortCut<&T::SetHotPreviousBG>},
    {"AfterChangeCommand", WriteString<&T::AfterChangeCommand>,
     ReadString<&T::SetAfterChangeCommand>},
    {"ShuffleNoRepeat", WriteEnumUnlessDefault<&T::ShuffleNoRepeat, BooleanNames, false>,
     ReadEnum<&T::SetShuffleNoRepeat, BooleanNames>},
    {"ShuffleSeed", WriteIntegerUnlessZero<&T::ShuffleSeed>, ReadInteger<&T::SetShuffleSeed>},
    {"SetLockScreen", WriteEnumUnlessDefault<&T::SetLockScreen, BooleanNames, false>,
     ReadEnum<&T::SetSetLockScreen, BooleanNames>},
};

const TPropertyRule* FindRule(const std::string& Name)
{
  for (const TPropertyRule& Rule : Rules)
    if (SameTextAZ(Name, Rule.Name))
      return &Rule;
  return nullptr;
}

// A limit below zero turns the list off like zero does.
size_t RecentLimit(int Max)
{
  return Max > 0 ? static_cast<size_t>(Max) : 0;
}

// Drops the oldest entries beyond Limit.
void TrimRecent(std::vector<std::string>& List, size_t Limit)
{
  if (List.size() > Limit)
    List.erase(List.begin(), List.end() - static_cast<std::ptrdiff_t>(Limit));
}
} // namespace

TSettings::TSettings(const std::string& FileName) : FFileName(FileName)
{
  FFirstUseDate = TodayNumber();
  Load();
}

void TSettings::Load()
{
  std::string Text;
  if (ReadWholeFile(FFileName, Text))
    LoadFromText(Text);
}

bool TSettings::Save() const
{
  return WriteFileAtomic(FFileName, SaveToText());
}

std::string TSettings::SaveToText() const
{
  TObjectTextWriter Writer("TSettings");
  for (const TPropertyRule& Rule : Rules)
    Rule.Write(*this, Writer, Rule.Name);
  return Writer.Text();
}

// Nothing is applied unless the whole text parses; then the properties are applied in file
// order up to the first one that is unknown or has a value of the wrong kind (an integer out of
// its property's range is not a wrong kind).
void TSettings::LoadFromText(const std::string& Text)
{
  std::vector<TObjectProperty> Properties;
  if (!TObjectTextReader::Parse(Text, Properties))
    return;
  for (const TObjectProperty& Property : Properties) {
    const TPropertyRule* Rule = FindRule(Property.Name);
    if (!Rule || !Rule->Read(*this, Property.Value))
      break;
  }
  // A list longer than its limit (a hand edit, or no limit in the file after it) is held to the
  // limit now, as the next save and load would do.
  TrimRecent(FRecentBGList, RecentLimit(FRecentListMax));
}

void TSettings::SetRecentListMax(int V)
{
  FRecentListMax = V;
  TrimRecent(FRecentBGList, RecentLimit(V));
}

void TSettings::AddRecentBG(const std::string& FileName)
{
  const size_t Limit = RecentLimit(FRecentListMax);
  if (Limit == 0)
    return;
  const auto Found =
      std::find_if(FRecentBGList.begin(), FRecentBGList.end(),
                   [&](const std::string& Entry) { return SameTextAZ(Entry, FileName); });
  if (Found != FRecentBGList.end())
    FRecentBGList.erase(Found);
  FRecentBGList.push_back(FileName);
  // Also brings a list that was assigned longer than the limit back to it.
  TrimRecent(FRecentBGList, Limit);
}
