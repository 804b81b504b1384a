// Language files: any text loads without harm, and every section and key it lists can be asked
// for again, within the length limit of a value.

#include "FuzzSupport.h"
#include "lang/Class_ProfileFile.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  TProfileFile Profile;
  Profile.LoadFromText(Text);
  for (const std::string& Section : Profile.SectionNames()) {
    FUZZ_CHECK(Profile.HasSection(Section));
    for (const std::string& Key : Profile.KeyNames(Section)) {
      // A listed key is found: the default given never shows.
      const std::string Value = Profile.Value(Section, Key, "a");
      FUZZ_CHECK(Profile.Value(Section, Key, "b") == Value);
      FUZZ_CHECK(Value.size() <= TProfileFile::MaxValueLength);
      (void)ProfileInt(Value, -1);
    }
  }
  (void)ProfileInt(Text, 0);
  return 0;
}
