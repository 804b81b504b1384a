#pragma once
// The desktop picture with a picture of its own on each monitor: each composed for its monitor's
// size by its own position rule, put at the monitor's place in one bitmap of the whole virtual
// desktop, the calendar stamped once on the primary monitor.

#include "engine/Composer.h"

#include <vector>

struct TMonitorPart {
  std::string FileName;
  int Position = bpAuto; // that picture's stored rule
  int X = 0;             // the monitor's rectangle in the desktop bitmap
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

struct TMonitorComposeJob {
  std::vector<TMonitorPart> Monitors;
  int Primary = 0; // index of the monitor that carries the calendar
  std::string TargetFile;
  int DeskWidth = 0;
  int DeskHeight = 0;
  uint32_t DeskColor = 0;   // 0x00RRGGBB, also where no monitor is
  std::string CalStylePath; // empty: no calendar
  std::string CalText;
  double CalX = 0; // fractions of the primary monitor
  double CalY = 0;
  int CalOpacity = 255;
  // When set, the desktop bitmap is handed over here instead of being saved to TargetFile.
  QImage* Into = nullptr;
};

// As ComposePicture: true when TargetFile was written (or Into given) (Code -1, or 10 when the
// calendar failed); false with Code 0 and Failed naming the picture that did not load, or Code 40.
bool ComposeMonitors(const TMonitorComposeJob& Job, TComposeResult& Result,
                     std::string* Failed = nullptr);
