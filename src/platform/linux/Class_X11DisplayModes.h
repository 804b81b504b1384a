#pragma once
// Display modes through XRandR: the modes of the output that shows the primary screen, with the
// root window's depth; switching sets that output's mode (and the screen's size with it).

#include "platform/Platform.h"

class TX11DisplayModes : public IDisplayModes {
public:
  std::vector<TDisplayMode> Modes() override;
  bool Current(TDisplayMode& Mode) override;
  bool Switch(const TDisplayMode& Mode) override;
};

class TNoDisplayModes : public IDisplayModes {
public:
  std::vector<TDisplayMode> Modes() override { return {}; }
  bool Current(TDisplayMode&) override { return false; }
  bool Switch(const TDisplayMode&) override { return false; }
};
