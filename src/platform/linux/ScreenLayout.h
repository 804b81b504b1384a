#pragma once
// The monitors as Qt sees them, in device pixels: the box the desktop picture is composed for,
// and each monitor's place in it.

#include "platform/linux/WallpaperRequest.h"

#include <vector>

struct TScreenLayout {
  int Width = 0;
  int Height = 0;
  std::vector<TOutputArea> Outputs; // from the box's top-left corner, ordered by place
};

TScreenLayout CurrentScreenLayout();
