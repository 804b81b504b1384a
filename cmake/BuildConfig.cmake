# The build's settings: where the program points its users and the release it announces. They go
# into one generated header, ${WENDELO_GENERATED_DIR}/BuildConfig.h, and into the AppStream file.
# An empty web site, support address or update address means there is none: the program then
# offers no such link and no update check, rather than pointing somewhere that does not answer.
set(WENDELO_WEBSITE "" CACHE STRING "Product web site, http(s)://..., ending in / (empty: none)")
set(WENDELO_SUPPORT_EMAIL "" CACHE STRING "Support e-mail address (empty: none)")
set(WENDELO_UPDATE_URL "" CACHE STRING
  "Address of update.ini (empty: the web site's update.ini, or no update check without a site)")
set(WENDELO_RELEASE_DATE "" CACHE STRING
  "Release date YYYY-MM-DD (empty: the day of configuring, or of SOURCE_DATE_EPOCH when set)")

# The values end up in C++ string literals and XML: quotes, backslashes, "&" and "<" are refused.
function(wendelo_check_setting name pattern what)
  if(NOT "${${name}}" STREQUAL "" AND NOT "${${name}}" MATCHES "${pattern}")
    message(FATAL_ERROR "${name}=\"${${name}}\" is not ${what}")
  endif()
endfunction()
set(_wendelo_url_pattern "^https?://[A-Za-z0-9._~:/?#@!()*+,=%-]+$")
wendelo_check_setting(WENDELO_WEBSITE "${_wendelo_url_pattern}" "an http(s) address")
wendelo_check_setting(WENDELO_UPDATE_URL "${_wendelo_url_pattern}" "an http(s) address")
wendelo_check_setting(WENDELO_SUPPORT_EMAIL "^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+$"
  "an e-mail address")
wendelo_check_setting(WENDELO_RELEASE_DATE "^[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]$"
  "a date YYYY-MM-DD")

set(WENDELO_WEBSITE_USED "${WENDELO_WEBSITE}")
if(WENDELO_WEBSITE_USED AND NOT WENDELO_WEBSITE_USED MATCHES "/$")
  string(APPEND WENDELO_WEBSITE_USED "/")
endif()
set(WENDELO_UPDATE_URL_USED "${WENDELO_UPDATE_URL}")
if(NOT WENDELO_UPDATE_URL_USED AND WENDELO_WEBSITE_USED)
  set(WENDELO_UPDATE_URL_USED "${WENDELO_WEBSITE_USED}update.ini")
endif()
# TIMESTAMP takes SOURCE_DATE_EPOCH when it is set, so a reproducible build gets its date.
string(TIMESTAMP WENDELO_BUILD_YEAR "%Y" UTC)
set(WENDELO_RELEASE_DATE_USED "${WENDELO_RELEASE_DATE}")
if(NOT WENDELO_RELEASE_DATE_USED)
  string(TIMESTAMP WENDELO_RELEASE_DATE_USED "%Y-%m-%d" UTC)
endif()

# An installed program finds its own files (languages, calendar styles, manual) in share/wendelo/
# of its prefix, reached from the executable's folder; relative, so any prefix or DESTDIR works.
include(GNUInstallDirs)
set(WENDELO_INSTALL_SHAREDIR ${CMAKE_INSTALL_DATADIR}/wendelo)
file(RELATIVE_PATH WENDELO_SHARE_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/wendelo)

set(WENDELO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in ${WENDELO_GENERATED_DIR}/BuildConfig.h
  @ONLY)
