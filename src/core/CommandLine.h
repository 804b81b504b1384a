#pragma once
// The program's command line, read before anything else starts: run as usual (no options of its
// own), send one command to the running copy (--change, --clear, ...), print the help or the
// version, or refuse what it does not know. Qt's own options (-platform, -style, ...) are passed
// over here and left to Qt; "autoexit" and other words without a dash are the normal run's.
//
//   const TCommandLine Line = ParseCommandLine(Arguments); // Arguments[0] is the program

#include <QString>
#include <QStringList>
#include <optional>

// The commands a running copy takes from another process; each is one item of the tray menu.
enum class TRemoteCommand { Change, Previous, Clear, Favorite, Pause, Resume, Settings, Quit };

// The word that travels over the single-instance channel ("change", ...), and back. Words that
// are not one of the commands give nothing.
QString RemoteCommandWord(TRemoteCommand Command);
std::optional<TRemoteCommand> RemoteCommandFromWord(const QString& Word);

struct TCommandLine {
  enum TAction {
    clRun,     // start (or tell the running copy, as before)
    clCommand, // send Command to the running copy
    clHelp,    // print CommandLineHelp() on standard output, exit 0
    clVersion, // print CommandLineVersion() on standard output, exit 0
    clError,   // print Error and CommandLineUsage() on standard error, exit 2
  };
  TAction Action = clRun;
  TRemoteCommand Command = TRemoteCommand::Change; // with clCommand
  QString Error;                                   // with clError: one line, no program name
};

TCommandLine ParseCommandLine(const QStringList& Arguments);

// The one usage line (after an error), ending in a line break.
QString CommandLineUsage();
// The usage text (--help), ending in a line break.
QString CommandLineHelp();
// "Wendelo 2.00", ending in a line break.
QString CommandLineVersion();
