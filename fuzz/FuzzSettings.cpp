// The settings file: any text loads without harm, and what was loaded survives a save and a
// second load unchanged (but for an empty language name, see below, and the last digits of reals),
// and a second save gives the same text.

#include "FuzzSupport.h"
#include "data/Class_Settings.h"

#include <cmath>
#include <string>

namespace {
// Equal reals as the file can hold them: 16 significant digits and 18 decimals, so a value
// read back may differ in its last bits; two not-a-numbers count as equal.
bool SameReal(double A, double B)
{
  if (std::isnan(A) || std::isnan(B))
    return std::isnan(A) && std::isnan(B);
  return A == B || std::abs(A - B) <= 1e-15 * std::abs(A) + 1e-18;
}

bool SameSettings(const TSettings& A, const TSettings& B)
{
  return A.BGChanger() == B.BGChanger() && A.Sequence() == B.Sequence() &&
         A.TimeInterval() == B.TimeInterval() && A.DayInterval() == B.DayInterval() &&
         A.LastChangeDate() == B.LastChangeDate() && A.FavBG() == B.FavBG() &&
         A.CalStyle() == B.CalStyle() && SameReal(A.CalX(), B.CalX()) &&
         SameReal(A.CalY(), B.CalY()) && A.CalCustomText() == B.CalCustomText() &&
         A.CalTextOptn() == B.CalTextOptn() && A.CalOpacity() == B.CalOpacity() &&
         A.HotChangeBG() == B.HotChangeBG() && A.HotFavBG() == B.HotFavBG() &&
         A.HotClearBG() == B.HotClearBG() && A.CurBGFile() == B.CurBGFile() &&
         A.AutoChangeBGFile() == B.AutoChangeBGFile() && A.SkipSize() == B.SkipSize() &&
         A.FirstTimeRunning() == B.FirstTimeRunning() && A.FirstUseDate() == B.FirstUseDate() &&
         A.ChangeCount() == B.ChangeCount() && A.RecentBGList() == B.RecentBGList() &&
         A.RecentListMax() == B.RecentListMax() && A.Language() == B.Language() &&
         A.AutoRun() == B.AutoRun() && A.AutoExit() == B.AutoExit();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  // No file name: the constructor's load finds nothing and keeps the defaults.
  TSettings First({});
  First.LoadFromText(Text);
  // An empty string is never written, so an empty Language (a hand-edited file) comes back as
  // the default language: the one loss the file format makes on purpose.
  if (First.Language().empty())
    First.SetLanguage(TSettings({}).Language());
  const std::string Saved = First.SaveToText();

  TSettings Second({});
  Second.LoadFromText(Saved);
  FUZZ_CHECK(SameSettings(First, Second));
  FUZZ_CHECK(Second.SaveToText() == Saved);
  return 0;
}
