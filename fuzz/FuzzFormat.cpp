// The formatter of language texts: any format string with any arguments gives a text and never
// reads past its arguments. The first bytes choose the arguments, the rest is the format.

#include "FuzzSupport.h"
#include "core/Format.h"
#include "core/FormatParser.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {
const TFormatArg Choices[] = {
    std::string("text"),
    std::string(),
    std::string("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"),
    int64_t{0},
    int64_t{-42},
    int64_t{4096},
    std::numeric_limits<int64_t>::min(),
    std::numeric_limits<int64_t>::max(),
    0.0,
    -1.5,
    1e300,
    -1e-300,
    std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::denorm_min(),
    123456789.125,
};
constexpr size_t ChoiceCount = sizeof(Choices) / sizeof(Choices[0]);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  if (Size == 0)
    return 0;
  const size_t ArgCount = std::min<size_t>(Data[0] % 8, Size - 1);
  std::vector<TFormatArg> Args;
  for (size_t I = 0; I < ArgCount; ++I)
    Args.push_back(Choices[Data[1 + I] % ChoiceCount]);
  const std::string Fmt(reinterpret_cast<const char*>(Data) + 1 + ArgCount, Size - 1 - ArgCount);

  (void)Format(Fmt, Args);

  for (const TArgUse& Use : ArgumentUses(Fmt))
    FUZZ_CHECK(Use.Index >= 0);
  for (size_t Pos = Fmt.find('%'); Pos != std::string::npos; Pos = Fmt.find('%', Pos + 1)) {
    TPlaceholder Ph;
    if (ParsePlaceholder(Fmt, Pos, Ph)) {
      FUZZ_CHECK(Ph.Length >= 2 && Pos + Ph.Length <= Fmt.size());
      FUZZ_CHECK(Ph.Width <= MaxFormatWidth && Ph.Precision <= MaxFormatWidth);
    }
  }
  return 0;
}
