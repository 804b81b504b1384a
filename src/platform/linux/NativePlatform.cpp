/*
 * Builds the TPlatform object the program works through, from two facts asked once at the start.
 * The desktop kind is handed to the parts that deal with the wallpaper and the desktop, while the
 * session kind selects the classes for hot keys and display modes. The remaining parts are the
 * same everywhere.
 */
#include "platform/NativePlatform.h"

#include "platform/linux/Class_DesktopNotifier.h"
#include "platform/linux/Class_FileManager.h"
#include "platform/linux/Class_LinuxDesktopInfo.h"
#include "platform/linux/Class_LinuxWallpaper.h"
#include "platform/linux/Class_NoHotKeys.h"
#include "platform/linux/Class_PortalHotKeys.h"
#include "platform/linux/Class_PosixAccount.h"
#include "platform/linux/Class_X11DisplayModes.h"
#include "platform/linux/Class_X11HotKeys.h"
#include "platform/linux/Class_XdgAutoRun.h"
#include "platform/linux/DesktopSession.h"

// Chosen once: the session does not change under a running program.
std::unique_ptr<TPlatform> CreateNativePlatform()
{
  const TSessionKind Session = CurrentSessionKind();
  const TDesktopKind Desktop = CurrentDesktopKind();
  auto P = std::make_unique<TPlatform>();
  P->Wallpaper = std::make_unique<TLinuxWallpaper>(Desktop, Session);
  P->Desktop = std::make_unique<TLinuxDesktopInfo>(Desktop);
  P->AutoRun = std::make_unique<TXdgAutoRun>();
  P->Account = std::make_unique<TPosixAccount>();
  P->Notifier = std::make_unique<TDesktopNotifier>();
  P->FileManager = std::make_unique<TFileManager>();
  if (Session == TSessionKind::X11) {
    P->HotKeys = std::make_unique<TX11HotKeys>();
    P->DisplayModes = std::make_unique<TX11DisplayModes>();
  } else {
    // Wayland and an unknown session differ only in hot keys and share TNoDisplayModes. Both
    // members are set on each path, so callers get an object, not a null pointer.
    if (Session == TSessionKind::Wayland)
      P->HotKeys = std::make_unique<TPortalHotKeys>();
    else
      P->HotKeys = std::make_unique<TNoHotKeys>();
    P->DisplayModes = std::make_unique<TNoDisplayModes>();
  }
  return P;
}
