/*
 * Writes or deletes a single value under the current user's Run key, with no result for the
 * caller.
 */
#include "platform/windows/Class_WinAutoRun.h"

#include <windows.h>

void TWinAutoRun::UpdateAutoRun(const std::string& ExePath, bool AutoRun, bool AutoExit)
{
  HKEY Key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      nullptr, 0, KEY_SET_VALUE, nullptr, &Key, nullptr) != ERROR_SUCCESS)
    return; // errors are swallowed
  if (AutoRun) {
    // The quotes keep a path with spaces in one piece: C:\My Apps\w.exe is stored as "C:\My
    // Apps\w.exe" "autoexit" when AutoExit is set.
    std::string Value = "\"" + ExePath + "\"";
    if (AutoExit)
      Value += " \"autoexit\"";
    RegSetValueExA(Key, "Wendelo", 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                   DWORD(Value.size() + 1));
  } else {
    RegDeleteValueA(Key, "Wendelo");
  }
  RegCloseKey(Key);
}
