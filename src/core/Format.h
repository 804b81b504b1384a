#pragma once
// The format routine of the language texts: %s %d %u %x %f %g %e %n %m %%, with "-", width,
// precision and the "%0:s" index form. It never throws and never reads past its arguments: a
// placeholder without a fitting argument is written as it stands.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

using TFormatArg = std::variant<std::string, int64_t, double>;

std::string Format(const std::string& Fmt, const std::vector<TFormatArg>& Args = {});
