/*
 * Keeps one process-wide set of links, filled from the build's constants on first use, and derives
 * the mail and style page addresses from whatever set is current at each call.
 */
#include "core/ProductLinks.h"

#include "BuildConfig.h"

namespace {
TProductLinks BuildLinks()
{
  return {BuildWebsite, BuildSupportEmail, BuildUpdateUrl};
}

TProductLinks& Current()
{
  static TProductLinks Links = BuildLinks();
  return Links;
}
} // namespace

const TProductLinks& ProductLinks()
{
  return Current();
}

void SetProductLinks(const TProductLinks& Links)
{
  Current() = Links;
}

void ResetProductLinks()
{
  Current() = BuildLinks();
}

std::string SupportMailUrl()
{
  const std::string& Address = Current().SupportEmail;
  return Address.empty() ? std::string() : "mailto:" + Address;
}

std::string CalStylesUrl()
{
  const std::string& Site = Current().Website;
  // No separator is added, because Website already ends in a slash.
  return Site.empty() ? std::string() : Site + "calstyles.htm";
}
