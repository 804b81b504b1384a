/*
 * Keeps the message keys and their argument patterns in one macro list, from which the rest is
 * generated. WENDELO_MESSAGE_KEYS applies the macro it is given to every row: here that yields the
 * accessor declarations, and in StringRes.cpp their bodies and the table behind MessageKeys(). One
 * new row is therefore enough to declare, define and list a key. An accessor passes its own name
 * to LangText at each call and stores nothing itself. The pattern plays no part in that look-up;
 * it is only carried along in the table.
 */
#pragma once
// The message keys: every run-time text outside the forms' own captions is looked up by one of
// these keys in the "Strings" section of the loaded language. Each accessor returns the text of
// its key, or the empty text when the language lacks it.

#include <string>
#include <vector>

// Key, and the arguments its callers format it with: "" for none, one letter per argument
// (s text, i integer, f floating point), or "-" for a text used as it is, without formatting.
#define WENDELO_MESSAGE_KEYS(X)                                                                    \
  X(S_INFO, "-")                                                                                   \
  X(S_ERROR, "-")                                                                                  \
  X(S_QUERY, "-")                                                                                  \
  X(S_BLN_BG_0, "-")                                                                               \
  X(S_BLN_BG_1, "s")                                                                               \
  X(S_BLN_CAL_0, "-")                                                                              \
  X(S_BLN_CAL_1, "ss")                                                                             \
  X(S_BLN_EMPTY_0, "-")                                                                            \
  X(S_BLN_EMPTY_1, "")                                                                             \
  X(S_BLN_EMPTY_2, "ss")                                                                           \
  X(S_BLN_ONLYONE_0, "-")                                                                          \
  X(S_BLN_ONLYONE_1, "")                                                                           \
  X(S_BLN_SAVEBG_0, "-")                                                                           \
  X(S_BLN_SAVEBG_1, "")                                                                            \
  X(S_BLN_REFRESHBG_0, "-")                                                                        \
  X(S_BLN_REFRESHBG_1, "")                                                                         \
  X(S_BLN_REFRESHBG_2, "s")                                                                        \
  X(S_BLN_UNEXPECTED_0, "-")                                                                       \
  X(S_BLN_UNEXPECTED_1, "")                                                                        \
  X(S_BLN_RUNNING_0, "-")                                                                          \
  X(S_BLN_RUNNING_1, "s")                                                                          \
  X(S_BLN_COMMAND_0, "-")                                                                          \
  X(S_BLN_COMMAND_1, "s")                                                                          \
  X(S_BLN_NOTRAY_0, "-")                                                                           \
  X(S_BLN_NOTRAY_1, "")                                                                            \
  X(S_BLN_FAVBG_0, "-")                                                                            \
  X(S_BLN_FAVBG_1, "")                                                                             \
  X(S_BLN_HOTKEY_0, "-")                                                                           \
  X(S_BLN_HOTKEY_1, "ssss")                                                                        \
  X(S_BLN_HOTKEY_2, "-")                                                                           \
  X(S_BLN_HOTKEY_3, "-")                                                                           \
  X(S_BLN_HOTKEY_4, "-")                                                                           \
  X(S_BLN_HOTKEY_5, "-")                                                                           \
  X(S_BLN_LANGUAGE_0, "-")                                                                         \
  X(S_BLN_LANGUAGE_1, "s")                                                                         \
  X(S_NONE, "-")                                                                                   \
  X(S_PAUSED, "-")                                                                                 \
  X(S_HINT_NEXT, "s")                                                                              \
  X(S_SCREEN_MODE, "iii")                                                                          \
  X(S_YES, "-")                                                                                    \
  X(S_NO, "-")                                                                                     \
  X(S_WITH_SUB_FOLDER, "-")                                                                        \
  X(S_SELECT_FOLDER, "-")                                                                          \
  X(S_CHOOSE_FAVBG, "-")                                                                           \
  X(S_BG_FILTER, "-")                                                                              \
  X(S_CHOOSE_PROGRAM, "-")                                                                         \
  X(S_PROGRAM_FILTER, "-")                                                                         \
  X(S_INFO_ABOUT_CAL, "ssss")                                                                      \
  X(S_INFO_STATS, "sif")                                                                           \
  X(S_ERROR_INVALID_FAVBG, "s")                                                                    \
  X(S_ERROR_INVALID_CAL, "s")                                                                      \
  X(S_ERROR_NO_FOLDER, "")                                                                         \
  X(S_ERROR_FOLDER_EXISTS, "s")                                                                    \
  X(S_ERROR_FOLDER_CHARS, "s")                                                                     \
  X(S_QUERY_AUTO_RUN, "")                                                                          \
  X(S_QUERY_REMOVE_FOLDER, "s")                                                                    \
  X(S_QUERY_NEVER_SHOW, "s")                                                                       \
  X(S_QUERY_SAVE_CHANGES, "")                                                                      \
  X(S_QUERY_CLOSE_SETUP, "")                                                                       \
  X(S_QUERY_NO_FOLDER, "")                                                                         \
  X(S_QUERY_KEEP_MODE, "i")                                                                        \
  X(S_NO_CONNECTION, "")                                                                           \
  X(S_NEW_VERSION, "ss")                                                                           \
  X(S_NO_NEW_VERSION, "s")                                                                         \
  X(S_NEW_VERSION_OUT, "ss")                                                                       \
  X(S_OPEN_FAILED, "s")                                                                            \
  X(S_HELP_MISSING, "s")

// Turns a row into a declaration: X(S_HINT_NEXT, "s") becomes std::string S_HINT_NEXT(); with the
// pattern dropped. Args must still be a parameter, since every row passes two arguments. The
// semicolon belongs to the macro because the rows have no separator between them. As the key
// becomes a function name, it has to be a valid C++ identifier and appear once in the list: a
// repeated row would pass here, as a function may be declared twice, but StringRes.cpp would then
// define it twice and not compile.
#define WENDELO_DECLARE_MESSAGE_KEY(Key, Args) std::string Key();
WENDELO_MESSAGE_KEYS(WENDELO_DECLARE_MESSAGE_KEY)
#undef WENDELO_DECLARE_MESSAGE_KEY

struct TMessageKey {
  // The key's spelling, made with #Key, so it equals both the accessor's name and the text passed
  // to LangText: the row S_YES gives "S_YES". It points to a string literal, which lives as long
  // as the program and is not to be freed. The table fills this struct by position, and both
  // members have the same type: swapping them would still compile and silently exchange their
  // meanings.
  const char* Key;
  // The letters stand in the order of the arguments: "sif" for S_INFO_STATS is a text, an integer
  // and a floating-point number. Keep "" and "-" apart: both mean no arguments, but only a "" text
  // goes through formatting. Compare the contents, not the pointers. The accessor macros drop this
  // pattern, so the compiler does not tie it to the calls; whoever changes the arguments at a call
  // has to change the row as well.
  const char* Args; // as in the table above
};

// Every message key, in the order above.
const std::vector<TMessageKey>& MessageKeys();
