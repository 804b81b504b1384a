/*
 * Fills a TPlatform with the Windows services and hands ownership to the caller.
 */
#include "platform/NativePlatform.h"

#include "platform/windows/Class_WinAccount.h"
#include "platform/windows/Class_WinAutoRun.h"
#include "platform/windows/Class_WinDesktopInfo.h"
#include "platform/windows/Class_WinDisplayModes.h"
#include "platform/windows/Class_WinHotKeys.h"
#include "platform/windows/Class_WinWallpaper.h"

std::unique_ptr<TPlatform> CreateNativePlatform()
{
  auto P = std::make_unique<TPlatform>();
  P->Wallpaper = std::make_unique<TWinWallpaper>();
  P->Desktop = std::make_unique<TWinDesktopInfo>();
  // The constructor creates the hot-key window at once, so this must run on the thread that will
  // register keys and dispatch messages.
  P->HotKeys = std::make_unique<TWinHotKeys>();
  P->AutoRun = std::make_unique<TWinAutoRun>();
  P->DisplayModes = std::make_unique<TWinDisplayModes>();
  P->Account = std::make_unique<TWinAccount>();
  return P;
}
