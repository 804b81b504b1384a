#include "platform/linux/Class_XdgAutoRun.h"

#include "platform/Class_AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace {
// An argument in double quotes, where '"', '`', '$' and '\' take a backslash; '%' is doubled
// because field codes are read from the unquoted value.
std::string QuoteArgument(const std::string& Arg)
{
  std::string R = "\"";
  for (char C : Arg) {
    if (C == '"' || C == '`' || C == '$' || C == '\\')
      R += '\\';
    if (C == '%')
      R += '%';
    R += C;
  }
  return R + "\"";
}

// The escapes of a string value: backslash, and the line breaks and tabs that cannot stand in
// a key file line.
std::string EscapeValue(const std::string& Value)
{
  std::string R;
  for (char C : Value) {
    switch (C) {
    case '\\':
      R += "\\\\";
      break;
    case '\n':
      R += "\\n";
      break;
    case '\r':
      R += "\\r";
      break;
    case '\t':
      R += "\\t";
      break;
    default:
      R += C;
    }
  }
  return R;
}
} // namespace

std::string AutoStartFilePath()
{
  const char* Config = std::getenv("XDG_CONFIG_HOME");
  // The variable counts only as an absolute path, as the base directory rules say.
  const std::string Base = Config && Config[0] == '/' ? std::string(Config)
                                                      : QDir::homePath().toStdString() + "/.config";
  return Base + "/autostart/Wendelo.desktop";
}

std::string AutoStartExecValue(const std::string& ExePath, bool AutoExit)
{
  return EscapeValue(QuoteArgument(ExePath) + (AutoExit ? " autoexit" : ""));
}

std::string AutoStartFileText(const std::string& ExePath, bool AutoExit)
{
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Wendelo\n"
         "Comment=Desktop background changer\n"
         "Exec=" +
         AutoStartExecValue(ExePath, AutoExit) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n"
         "X-GNOME-Autostart-Delay=5\n"
         "X-LXQt-Need-Tray=true\n";
}

void TXdgAutoRun::UpdateAutoRun(const std::string& ExePath, bool AutoRun, bool AutoExit)
{
  const QString Path = QString::fromStdString(AutoStartFilePath());
  if (!AutoRun) {
    QFile::remove(Path);
    return;
  }
  // A path that cannot become one line of the file gives no entry rather than a broken one.
  if (ExePath.empty() || ExePath.find('\0') != std::string::npos)
    return;
  QDir().mkpath(QFileInfo(Path).absolutePath());
  // A failed write keeps the entry that was there: a cut entry could start nothing or the
  // program without its "autoexit".
  TAtomicFile File(Path.toStdString());
  if (File.Open() && File.Write(AutoStartFileText(ExePath, AutoExit)))
    File.Commit();
}
