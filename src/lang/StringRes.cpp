/*
 * Generates the accessor bodies and the table of keys from the one list in the header, so the two
 * cannot drift apart.
 */
#include "lang/StringRes.h"

#include "core/Common.h"

#define WENDELO_DEFINE_MESSAGE_KEY(Key, Args)                                                      \
  std::string Key()                                                                                \
  {                                                                                                \
    return LangText(#Key);                                                                         \
  }
WENDELO_MESSAGE_KEYS(WENDELO_DEFINE_MESSAGE_KEY)
#undef WENDELO_DEFINE_MESSAGE_KEY

const std::vector<TMessageKey>& MessageKeys()
{
#define WENDELO_LIST_MESSAGE_KEY(Key, Args) {#Key, Args},
  // Built on the first call and shared by later ones, so the returned reference stays good between
  // calls.
  static const std::vector<TMessageKey> Keys{WENDELO_MESSAGE_KEYS(WENDELO_LIST_MESSAGE_KEY)};
#undef WENDELO_LIST_MESSAGE_KEY
  return Keys;
}
