/*
 * Turns the program's arguments into one TCommandLine, translates remote commands to words and
 * back, and builds the usage, help and version texts. ParseCommandLine walks the arguments once,
 * returns at the first error, and picks the action only after the walk. One table of commands
 * serves both the parser and the word sent to the running copy. Nothing is printed here: the
 * caller gets the texts and decides where they go.
 */
#include "core/CommandLine.h"

#include "core/Common.h"
#include "engine/PictureFormats.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {
struct TCommandName {
  TRemoteCommand Command;
  const char* Word; // the option is "--" + Word
};

// The words are also what one process sends to another, so changing one changes the option and the
// message together. The usage and help texts repeat them by hand and have to be kept in step.
constexpr std::array<TCommandName, 8> Commands{{
    {TRemoteCommand::Change, "change"},
    {TRemoteCommand::Previous, "previous"},
    {TRemoteCommand::Clear, "clear"},
    {TRemoteCommand::Favorite, "favorite"},
    {TRemoteCommand::Pause, "pause"},
    {TRemoteCommand::Resume, "resume"},
    {TRemoteCommand::Settings, "settings"},
    {TRemoteCommand::Quit, "quit"},
}};

// QGuiApplication's and QApplication's own options (with one dash or two), which Qt takes out of
// the arguments itself; the second column says whether a value follows (or comes after "=").
constexpr std::array<std::pair<const char*, bool>, 22> QtOptions{{
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowtitle", true},
    {"title", true},
    {"qwindowicon", true},
    {"icon", true},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"display", true},
    {"name", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"testability", false},
    {"sync", false},
}};

// The result points into the constant table and stays valid; null means that Name is not one of
// Qt's options. The match is exact, upper and lower case included.
const std::pair<const char*, bool>* QtOption(const QString& Name)
{
  for (const auto& Option : QtOptions)
    if (Name == QLatin1String(Option.first))
      return &Option;
  return nullptr;
}

TCommandLine Failed(const QString& Error)
{
  TCommandLine Line;
  Line.Action = TCommandLine::clError;
  Line.Error = Error;
  return Line;
}
} // namespace

// Gives an empty string for a command that is not in the table.
QString RemoteCommandWord(TRemoteCommand Command)
{
  for (const TCommandName& Name : Commands)
    if (Name.Command == Command)
      return QString::fromLatin1(Name.Word);
  return {};
}

std::optional<TRemoteCommand> RemoteCommandFromWord(const QString& Word)
{
  for (const TCommandName& Name : Commands)
    if (Word == QLatin1String(Name.Word))
      return Name.Command;
  return std::nullopt;
}

TCommandLine ParseCommandLine(const QStringList& Arguments)
{
  bool Help = false;
  bool Version = false;
  std::optional<TRemoteCommand> Command;
  QString CommandOption;
  QString Positional;
  bool OptionsEnded = false;
  // Starts at 1, as the first argument is the program's own name.
  for (qsizetype I = 1; I < Arguments.size(); ++I) {
    const QString& Arg = Arguments.at(I);
    // An empty argument and a lone "-" count as positional. Only the first non-empty one is kept,
    // and it matters below only when a command is given too.
    if (OptionsEnded || Arg.size() < 2 || !Arg.startsWith(QLatin1Char('-'))) {
      if (Positional.isEmpty())
        Positional = Arg;
      continue;
    }
    if (Arg == QLatin1String("--")) {
      OptionsEnded = true;
      continue;
    }
    const bool Long = Arg.startsWith(QLatin1String("--"));
    const QString Body = Arg.mid(Long ? 2 : 1);
    const qsizetype Equals = Body.indexOf(QLatin1Char('='));
    // "--style=fusion" gives Name "style" with Equals at 5; without "=" the whole body is the
    // name.
    const QString Name = Equals < 0 ? Body : Body.left(Equals);
    if (const auto* Qt = QtOption(Name)) {
      // Steps over the value, so that "fusion" in "--style fusion" is not taken for a positional
      // argument. When the value is missing at the end, the loop simply ends.
      if (Qt->second && Equals < 0)
        ++I; // its value
      else if (!Qt->second && Equals >= 0)
        return Failed(QStringLiteral("option %1 takes no value").arg(Arg.left(Arg.indexOf('='))));
      continue;
    }
    const QString Option = Long ? QStringLiteral("--") + Name : QStringLiteral("-") + Name;
    // The full words help and version pass here with one dash as well; the length test in the next
    // condition then turns "-help" away. "--h" fails here, because the short names need a single
    // dash.
    const bool OwnOption = Name == QLatin1String("help") || Name == QLatin1String("version") ||
                           (Long && RemoteCommandFromWord(Name)) ||
                           (!Long && (Name == QLatin1String("h") || Name == QLatin1String("?") ||
                                      Name == QLatin1String("v")));
    if (!OwnOption || (!Long && Name.size() > 1))
      return Failed(QStringLiteral("unknown option %1").arg(Long ? Option : Arg));
    // Only the program's own options get this far, and none takes a value: "--quit=now" is an
    // error.
    if (Equals >= 0)
      return Failed(QStringLiteral("option %1 takes no value").arg(Option));
    if (Name == QLatin1String("help") || Name == QLatin1String("h") || Name == QLatin1String("?")) {
      Help = true;
    } else if (Name == QLatin1String("version") || Name == QLatin1String("v")) {
      Version = true;
    } else {
      // The same command twice is accepted; "--pause --resume" is not.
      if (Command && CommandOption != Option)
        return Failed(QStringLiteral("one command at a time (%1, %2)").arg(CommandOption, Option));
      Command = RemoteCommandFromWord(Name);
      CommandOption = Option;
    }
  }
  TCommandLine Line;
  // Help wins over version, and version over a command, so "--quit --help" only shows the help.
  // With none of them Line keeps its initial action.
  if (Help) {
    Line.Action = TCommandLine::clHelp;
  } else if (Version) {
    Line.Action = TCommandLine::clVersion;
  } else if (Command) {
    // "--quit autoexit" ends here. Both texts go into a single arg() call, so a "%2" typed by the
    // user is not itself replaced.
    if (!Positional.isEmpty())
      return Failed(
          QStringLiteral("unexpected argument \"%1\" with %2").arg(Positional, CommandOption));
    Line.Action = TCommandLine::clCommand;
    Line.Command = *Command;
  }
  return Line;
}

QString CommandLineUsage()
{
  return QStringLiteral("Usage: wendelo [--change | --previous | --clear | --favorite | --pause |\n"
                        "               --resume | --settings | --quit | --help | --version]\n");
}

// The exit statuses named at the end are the values RunCommandLine returns, so the two have to
// change together.
QString CommandLineHelp()
{
  return QStringLiteral(
      "Usage: wendelo [option]\n"
      "Changes the desktop background from the system tray. With an option, it controls the\n"
      "copy that runs (of the same user) and ends.\n"
      "\n"
      "Options:\n"
      "  --change       change the background now\n"
      "  --previous     show the background shown before the current one\n"
      "  --clear        clear the background\n"
      "  --favorite     load the favorite background\n"
      "  --pause        pause the background change\n"
      "  --resume       resume the background change\n"
      "  --settings     open the settings window\n"
      "  --quit         end the running copy (it saves its settings)\n"
      "  -h, --help     show this help\n"
      "  -v, --version  show the version\n"
      "\n"
      "Without an option Wendelo starts in the tray, or tells the copy that runs already.\n"
      "With the one argument \"autoexit\" it changes the background at start-up as set and ends.\n"
      "Exit status: 0 done, 1 no copy runs (or it refused), 2 a wrong command line.\n");
}

namespace {
// Reads the names as UTF-8; an empty list gives an empty string.
QString Joined(const std::vector<std::string>& Names)
{
  QStringList List;
  for (const std::string& Name : Names)
    List << QString::fromStdString(Name);
  return List.join(QStringLiteral(", "));
}
} // namespace

// The formats say what this build reads: a packager may have built it without a library.
QString CommandLineVersion()
{
  QString Text = QStringLiteral("%1 %2\n").arg(QString::fromLatin1(ProductName),
                                               QString::fromLatin1(ProgramVersion));
  Text += QStringLiteral("Picture formats: %1\n").arg(Joined(BuiltPictureFormats()));
  // The second line appears only when a format is missing, so a full build shows no empty list.
  const std::vector<std::string> Missing = MissingPictureFormats();
  if (!Missing.empty())
    Text += QStringLiteral("Not in this build: %1\n").arg(Joined(Missing));
  return Text;
}
