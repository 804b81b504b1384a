/*
 * Lists, reads and changes display modes through DEVMODEA records, whose dmSize has to be set
 * before the system is called.
 */
#include "platform/windows/Class_WinDisplayModes.h"

#include <windows.h>

std::vector<TDisplayMode> TWinDisplayModes::Modes()
{
  std::vector<TDisplayMode> Result;
  DEVMODEA Mode{};
  Mode.dmSize = sizeof Mode;
  // The index counts up until the call fails. Modes that differ only in refresh rate appear as
  // equal entries, since the rate is not copied.
  for (DWORD I = 0; EnumDisplaySettingsA(nullptr, I, &Mode); ++I)
    Result.push_back({int(Mode.dmPelsWidth), int(Mode.dmPelsHeight), int(Mode.dmBitsPerPel)});
  return Result;
}

bool TWinDisplayModes::Current(TDisplayMode& Mode)
{
  DEVMODEA M{};
  M.dmSize = sizeof M;
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &M))
    return false;
  Mode = {int(M.dmPelsWidth), int(M.dmPelsHeight), int(M.dmBitsPerPel)};
  return true;
}

bool TWinDisplayModes::Switch(const TDisplayMode& Mode)
{
  DEVMODEA M{};
  M.dmSize = sizeof M;
  M.dmPelsWidth = DWORD(Mode.Width);
  M.dmPelsHeight = DWORD(Mode.Height);
  M.dmBitsPerPel = DWORD(Mode.BitsPerPixel);
  M.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  // The test changes nothing on screen, so an unsupported mode is turned down before the registry
  // is written.
  if (ChangeDisplaySettingsA(&M, CDS_TEST) != DISP_CHANGE_SUCCESSFUL)
    return false;
  return ChangeDisplaySettingsA(&M, CDS_UPDATEREGISTRY) == DISP_CHANGE_SUCCESSFUL;
}
