/*
 * Asks the system first, then the environment; the result is empty when neither gives a name.
 */
#include "platform/windows/Class_WinAccount.h"

#include <cstdlib>
#include <windows.h>

std::string TWinAccount::AccountName()
{
  char Name[257] = {}; // UNLEN + 1
  DWORD Size = sizeof(Name);
  if (GetUserNameA(Name, &Size) && Name[0])
    return Name;
  const char* Env = std::getenv("USERNAME");
  return Env ? std::string(Env) : std::string();
}
