#pragma once
// The virtual screen's size and the system's desktop colour.

#include "platform/Platform.h"

class TWinDesktopInfo : public IDesktopInfo {
public:
  TDeskSize VirtualDesktopSize() override;
  uint32_t DesktopColor() override;
};
