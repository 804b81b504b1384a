#pragma once
// The display modes of the primary display through EnumDisplaySettings/ChangeDisplaySettings.

#include "platform/Platform.h"

class TWinDisplayModes : public IDisplayModes {
public:
  std::vector<TDisplayMode> Modes() override;
  bool Current(TDisplayMode& Mode) override;
  bool Switch(const TDisplayMode& Mode) override;
};
