#pragma once
// The virtual desktop's size from Qt's screens, and the desktop's own background colour where
// the desktop keeps one (black elsewhere), and which kind of tray shows the icon.

#include "platform/Platform.h"
#include "platform/linux/DesktopSession.h"

class TLinuxDesktopInfo : public IDesktopInfo {
public:
  explicit TLinuxDesktopInfo(TDesktopKind Desktop) : FDesktop(Desktop) {}
  TDeskSize VirtualDesktopSize() override;
  std::vector<TMonitorRect> Monitors() override;
  uint32_t DesktopColor() override;
  bool TrayIsStatusNotifier() override;

private:
  TDesktopKind FDesktop;
};
