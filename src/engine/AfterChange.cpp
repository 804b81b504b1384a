/*
 * Starts the user's command after a change directly as a program, with no shell in between. The
 * setting's text is split into words by shell-like quoting, then the placeholders in each word are
 * filled in; in this order a path with blanks or quotes stays inside one argument. The first word
 * is the program and the rest are its arguments. QuotedCommandWord goes the other way and quotes a
 * word so that splitting gives it back unchanged.
 */
#include "engine/AfterChange.h"

#include "core/Common.h"
#include "core/Messages.h"
#include "data/Class_Settings.h"
#include "engine/NoticeCodes.h"
#include "platform/NoticeLog.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <string_view>

std::vector<std::string> SplitCommandWords(const std::string& Command)
{
  std::vector<std::string> Words;
  std::string Word;
  // Quotes set this too, so '' yields an empty word, and a'b c'd is the single word ab cd.
  bool InWord = false;
  for (size_t I = 0; I < Command.size(); ++I) {
    const char C = Command[I];
    if (C == ' ' || C == '\t' || C == '\n' || C == '\r') {
      if (InWord)
        Words.push_back(std::move(Word));
      Word.clear();
      InWord = false;
      continue;
    }
    InWord = true;
    if (C == '\'') {
      const size_t End = Command.find('\'', I + 1);
      Word += Command.substr(I + 1, End == std::string::npos ? std::string::npos : End - I - 1);
      // The loop's own step then passes the closing quote; an unclosed quote takes the rest of the
      // text.
      I = End == std::string::npos ? Command.size() : End;
    } else if (C == '"') {
      for (++I; I < Command.size() && Command[I] != '"'; ++I) {
        // Between double quotes a backslash escapes only these four characters; before any other
        // it stays in the word.
        if (Command[I] == '\\' && I + 1 < Command.size() &&
            std::string_view("\"\\$`").find(Command[I + 1]) != std::string_view::npos)
          ++I;
        Word += Command[I];
      }
    } else if (C == '\\' && I + 1 < Command.size()) {
      Word += Command[++I];
    } else {
      Word += C;
    }
  }
  if (InWord)
    Words.push_back(std::move(Word));
  return Words;
}

std::string QuotedCommandWord(const std::string& Word)
{
  const bool Plain = !Word.empty() && std::all_of(Word.begin(), Word.end(), [](char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
           std::string_view("_-./:=,+@%").find(C) != std::string_view::npos;
  });
  if (Plain)
    return Word;
  std::string Quoted = "'";
  // A quote cannot stand inside single quotes, so they are closed, an escaped quote is added and
  // they reopen: it's becomes 'it'\''s'.
  for (const char C : Word)
    Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Quoted + "'";
}

std::vector<std::string> AfterChangeArguments(const std::string& Command, const std::string& Bitmap,
                                              const std::string& Picture)
{
  std::vector<std::string> Words = SplitCommandWords(Command);
  for (std::string& Word : Words) {
    std::string Out;
    for (size_t I = 0; I < Word.size(); ++I) {
      const char Next = I + 1 < Word.size() ? Word[I + 1] : '\0';
      if (Word[I] == '%' && (Next == 'f' || Next == 'p' || Next == '%')) {
        // Both characters are consumed together, so %%f gives %f. Inserted paths are not scanned
        // again, and an unknown pair such as %x stays as it is.
        Out += Next == 'f' ? Bitmap : Next == 'p' ? Picture : "%";
        ++I;
      } else {
        Out += Word[I];
      }
    }
    Word = std::move(Out);
  }
  return Words;
}

void RunAfterChangeCommand(const std::string& Bitmap, const std::string& Picture)
{
  if (!Settings || Settings->AfterChangeCommand().empty())
    return;
  const std::vector<std::string> Words =
      AfterChangeArguments(Settings->AfterChangeCommand(), Bitmap, Picture);
  // A command of nothing but blanks has no program to start.
  if (Words.empty())
    return;
  QStringList Arguments;
  for (size_t I = 1; I < Words.size(); ++I)
    Arguments << QFile::decodeName(QByteArray::fromStdString(Words[I]));
  QProcess Process;
  Process.setProgram(QFile::decodeName(QByteArray::fromStdString(Words[0])));
  Process.setArguments(Arguments);
  Process.setStandardInputFile(QProcess::nullDevice());
  Process.setStandardOutputFile(QProcess::nullDevice());
  // Detached, the program outlives this local QProcess; its exit code is never seen, only a failed
  // start.
  if (Process.startDetached())
    return;
  qCWarning(lcNotice) << "the command after the change could not start:" << Words[0].c_str();
  SendNotice(ncCommandFailed, &Words[0]);
}
