#pragma once
// The log-on entry as an XDG autostart file, $XDG_CONFIG_HOME/autostart/Wendelo.desktop
// (~/.config when unset), written atomically; removed when auto-start is off.

#include "platform/Platform.h"

class TXdgAutoRun : public IAutoRun {
public:
  void UpdateAutoRun(const std::string& ExePath, bool AutoRun, bool AutoExit) override;
};

// The entry's full path.
std::string AutoStartFilePath();
// The Exec value: the quoted program path (Desktop Entry quoting, then string escapes), and
// "autoexit" when asked.
std::string AutoStartExecValue(const std::string& ExePath, bool AutoExit);
// The whole file.
std::string AutoStartFileText(const std::string& ExePath, bool AutoExit);
