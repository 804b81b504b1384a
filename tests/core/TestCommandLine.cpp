// The command line, read as a table: each row an argument list and what the program makes of it
// (run as usual, a command for the running copy, help, version, or an error with exit code 2).

#include "core/CommandLine.h"
#include "core/Common.h"
#include "engine/PictureFormats.h"

#include <QtTest>

// QtTest runs the slots in this order and calls parse once for each row of parse_data.
class TestCommandLine : public QObject {
  Q_OBJECT

private slots:
  void parse_data();
  void parse();
  void commandWordsRoundTrip();
  void helpNamesEveryOption();
  void versionIsTheProgramVersion();
};

namespace {
// Gives the action as the word used in the table, so a failed comparison prints words and not
// numbers. A value outside the enumeration gives an empty string, which matches no row.
QString ActionName(TCommandLine::TAction Action)
{
  switch (Action) {
  case TCommandLine::clRun:
    return QStringLiteral("run");
  case TCommandLine::clCommand:
    return QStringLiteral("command");
  case TCommandLine::clHelp:
    return QStringLiteral("help");
  case TCommandLine::clVersion:
    return QStringLiteral("version");
  case TCommandLine::clError:
    return QStringLiteral("error");
  }
  return {};
}
} // namespace

void TestCommandLine::parse_data()
{
  QTest::addColumn<QStringList>("Arguments"); // without the program
  QTest::addColumn<QString>("Action");
  QTest::addColumn<QString>("Command"); // the word sent, with "command"
  QTest::addColumn<QString>("Error");   // a part of the error, with "error"

  // Fills all four columns from one short call. The last argument is the expected part of the
  // message when the action is "error" and the command word otherwise; the other column stays
  // empty.
  const auto Row = [](const char* Name, const QStringList& Args, const char* Action,
                      const char* CommandOrError = "") {
    const QString What = QString::fromLatin1(CommandOrError);
    const bool IsError = QLatin1String(Action) == QLatin1String("error");
    QTest::newRow(Name) << Args << QString::fromLatin1(Action) << (IsError ? QString() : What)
                        << (IsError ? What : QString());
  };
  // As before: nothing, "autoexit", other words, Qt's own options.
  Row("nothing", {}, "run");
  Row("autoexit", {"autoexit"}, "run");
  Row("a word", {"something"}, "run");
  Row("a lone dash", {"-"}, "run");
  Row("qt -platform", {"-platform", "offscreen"}, "run");
  Row("qt --platform", {"--platform", "xcb"}, "run");
  Row("qt -platform=", {"-platform=offscreen", "autoexit"}, "run");
  Row("qt -style and -reverse", {"-style", "fusion", "-reverse"}, "run");
  Row("qt -display -name -session", {"-display", ":1", "-name", "w", "-session", "s"}, "run");
  Row("qt -qwindowgeometry", {"-qwindowgeometry", "10x10+0+0", "-nograb"}, "run");
  // "--change" is the value of -title here, so the parser must consume it with that option; read
  // by itself it would turn the row into a command.
  Row("qt value that looks like ours", {"-title", "--change"}, "run");
  // Each command.
  Row("--change", {"--change"}, "command", "change");
  Row("--clear", {"--clear"}, "command", "clear");
  Row("--favorite", {"--favorite"}, "command", "favorite");
  Row("--pause", {"--pause"}, "command", "pause");
  Row("--resume", {"--resume"}, "command", "resume");
  Row("--settings", {"--settings"}, "command", "settings");
  Row("--quit", {"--quit"}, "command", "quit");
  // The value "offscreen" has to be taken with -platform, or it would count as a stray word beside
  // a command, which is an error further down.
  Row("command with qt option", {"-platform", "offscreen", "--change"}, "command", "change");
  // Repeating one command is no conflict; only two different ones are refused.
  Row("command twice", {"--pause", "--pause"}, "command", "pause");
  // Help and version, also before or after another option.
  Row("--help", {"--help"}, "help");
  Row("-h", {"-h"}, "help");
  Row("-?", {"-?"}, "help");
  Row("--version", {"--version"}, "version");
  Row("-v", {"-v"}, "version");
  // In these three rows the winner comes second, which shows that rank decides and not position:
  // help, then version, then a command.
  Row("help wins over a command", {"--change", "--help"}, "help");
  Row("help wins over version", {"--version", "--help"}, "help");
  Row("version wins over a command", {"--quit", "--version"}, "version");
  // Errors.
  Row("unknown long", {"--bogus"}, "error", "unknown option --bogus");
  Row("unknown short", {"-x"}, "error", "unknown option -x");
  // The error is searched for the expected text, so this row does not settle whether the message
  // also shows "=1".
  Row("unknown with value", {"--bogus=1"}, "error", "unknown option --bogus");
  // A single dash is accepted for the short forms and for Qt's options, but not for the program's
  // own long names.
  Row("single dash command", {"-change"}, "error", "unknown option -change");
  Row("single dash help", {"-help"}, "error", "unknown option -help");
  Row("upper case", {"--Change"}, "error", "unknown option --Change");
  // A known name does not excuse a value: options that are plain switches refuse "=", Qt's
  // -reverse included.
  Row("command with value", {"--change=now"}, "error", "--change takes no value");
  Row("help with value", {"--help=all"}, "error", "--help takes no value");
  Row("qt flag with value", {"-reverse=1"}, "error", "-reverse takes no value");
  Row("two commands", {"--change", "--quit"}, "error", "one command at a time");
  // A plain word alone is let through as a normal run, but beside a command it is an error,
  // whether it comes after the command or before it.
  Row("command and a word", {"--change", "autoexit"}, "error", "unexpected argument");
  Row("word and a command", {"now", "--clear"}, "error", "unexpected argument \"now\"");
  // An unknown option outranks even a help request that came first.
  Row("unknown beside help", {"--help", "--bogus"}, "error", "unknown option --bogus");
  // After "--" nothing is read as an option, so "--change" is a plain word and the program runs as
  // usual.
  Row("after --, words only", {"--", "--change"}, "run");
}

void TestCommandLine::parse()
{
  QFETCH(QStringList, Arguments);
  QFETCH(QString, Action);
  QFETCH(QString, Command);
  QFETCH(QString, Error);
  // The parser expects the program's name as the first element, which the table leaves out.
  const TCommandLine Line = ParseCommandLine(QStringList{"wendelo"} + Arguments);
  QCOMPARE(ActionName(Line.Action), Action);
  // The command is looked at only when the action says there is one.
  if (Line.Action == TCommandLine::clCommand)
    QCOMPARE(RemoteCommandWord(Line.Command), Command);
  if (Line.Action == TCommandLine::clError) {
    QVERIFY2(Line.Error.contains(Error), qPrintable(Line.Error));
    // The message must fit on one line, without a closing line feed.
    QVERIFY(!Line.Error.contains(QLatin1Char('\n')));
  } else {
    QVERIFY(Line.Error.isEmpty());
  }
}

void TestCommandLine::commandWordsRoundTrip()
{
  const TRemoteCommand All[] = {TRemoteCommand::Change,   TRemoteCommand::Clear,
                                TRemoteCommand::Favorite, TRemoteCommand::Pause,
                                TRemoteCommand::Resume,   TRemoteCommand::Settings,
                                TRemoteCommand::Quit};
  // A set drops duplicates, so two commands sharing a word would leave fewer than seven entries.
  QSet<QString> Words;
  for (TRemoteCommand C : All) {
    const QString Word = RemoteCommandWord(C);
    QVERIFY(!Word.isEmpty());
    QVERIFY(RemoteCommandFromWord(Word) == C);
    Words.insert(Word);
  }
  QCOMPARE(Words.size(), 7);
  // Near misses must give no command: the match is exact in case and blanks, and option names such
  // as "help" are not command words.
  for (const char* Other : {"", "Change", "change ", "exit", "help", "autoexit"})
    QVERIFY(!RemoteCommandFromWord(QString::fromLatin1(Other)));
}

void TestCommandLine::helpNamesEveryOption()
{
  const QString Help = CommandLineHelp();
  for (const char* Option : {"--change", "--previous", "--clear", "--favorite", "--pause",
                             "--resume", "--settings", "--quit", "--help", "--version"}) {
    QVERIFY2(Help.contains(QLatin1String(Option)), Option);
    // The usage text is checked for the same names as the full help; the option itself is the
    // message when one is absent.
    QVERIFY2(CommandLineUsage().contains(QLatin1String(Option)), Option);
  }
  QVERIFY(Help.startsWith(QLatin1String("Usage: wendelo")));
  QVERIFY(Help.endsWith(QLatin1Char('\n')));
}

// The version, then the picture formats this build reads and those it lacks, if any.
void TestCommandLine::versionIsTheProgramVersion()
{
  const QStringList Lines = CommandLineVersion().split('\n');
  QCOMPARE(Lines.first(), QStringLiteral("Wendelo %1").arg(QString::fromLatin1(ProgramVersion)));
  QVERIFY(Lines[1].startsWith(QLatin1String("Picture formats: JPEG, BMP, GIF, PNG")));
  const bool Missing = !MissingPictureFormats().empty();
  // Splitting leaves an empty last part: version, formats and that part make 3, and a line of
  // missing formats makes 4.
  QCOMPARE(Lines.size(), Missing ? 4 : 3); // the text ends in a new line
  // With no format missing, this index is the empty last part, so the prefix test gives false as
  // expected. The size check above returns on failure, so the index exists here.
  QCOMPARE(Lines[2].startsWith(QLatin1String("Not in this build: ")), Missing);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "TestCommandLine.moc"
