/*
 * Asks the system afresh on each call and caches nothing.
 */
#include "platform/windows/Class_WinDesktopInfo.h"

#include <windows.h>

TDeskSize TWinDesktopInfo::VirtualDesktopSize()
{
  return {GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

uint32_t TWinDesktopInfo::DesktopColor()
{
  const COLORREF C = GetSysColor(COLOR_BACKGROUND); // 0x00BBGGRR
  // Swaps red and blue to give 0x00RRGGBB: 0x00332211 becomes 0x00112233.
  return uint32_t(GetRValue(C)) << 16 | uint32_t(GetGValue(C)) << 8 | GetBValue(C);
}
