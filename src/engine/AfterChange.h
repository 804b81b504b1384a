#pragma once
// The user's command after each change (setting AfterChangeCommand): a program with arguments,
// split as a shell splits words but run without one, so a picture's name never becomes code.
//   %f  the composed bitmap's path     %p  the picture's path     %%  a percent sign

#include <string>
#include <vector>

// The words of Command: blanks separate them; '...' keeps everything as it stands; "..." keeps
// all but \", \\, \$ and \` (which drop their backslash); outside quotes a backslash keeps the
// next character. Nothing is expanded ($HOME, *, ~ stay as typed). An unclosed quote runs to the
// end.
std::vector<std::string> SplitCommandWords(const std::string& Command);
// Word as SplitCommandWords gives it back: as it stands when it holds only letters, digits and
// "_-./:=,+@%", else in single quotes.
std::string QuotedCommandWord(const std::string& Word);
// The words with %f, %p and %% replaced in each; a name with blanks stays one word.
std::vector<std::string> AfterChangeArguments(const std::string& Command, const std::string& Bitmap,
                                              const std::string& Picture);
// Starts the command of the settings, if any, detached, with standard input and output on the
// null device. A program that cannot be started is logged and reported with notice
// ncCommandFailed (its name as the detail).
void RunAfterChangeCommand(const std::string& Bitmap, const std::string& Picture);
