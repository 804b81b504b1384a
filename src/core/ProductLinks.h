#pragma once
// Where the program points its users: the product web site, the support address and update.ini.
// They come from the build (BuildConfig.h, made by cmake/BuildConfig.cmake); an empty one is
// offered nowhere, so a build without a site shows no link that leads nowhere.

#include <string>

struct TProductLinks {
  std::string Website; // ends in "/"
  std::string SupportEmail;
  std::string UpdateUrl;
};

// The links in force: this build's, unless SetProductLinks replaced them.
const TProductLinks& ProductLinks();
// Tests (and nothing else) put other links in force; the forms read them when they are made.
void SetProductLinks(const TProductLinks& Links);
// This build's own links again.
void ResetProductLinks();

// Addresses made from the links in force; each empty when its link is.
std::string SupportMailUrl();
std::string CalStylesUrl();
