#pragma once
// Shared value types of the settings, the lists and the engine.

#include "platform/ShortCut.h"

#include <cstdint>

enum TBGChanger : uint8_t { chgDisabled = 0, chgOnStart = 1, chgTime = 2, chgDay = 3 };
enum TBGSequence : uint8_t { sqSequential = 0, sqShuffle = 1 };
enum TCalTextOptn : uint8_t { ctCustom = 0, ctBGName = 1 };
// One picture across the bounding box of all monitors, or a picture of its own on each.
enum TMonitorMode : uint8_t { mmSpan = 0, mmEach = 1 };

// How a picture is fitted to the desktop. One byte; a damaged list file may hold other values.
enum TBGPos : uint8_t {
  bpAuto = 0,
  bpAutoFit = 1,
  bpFitHeight = 2,
  bpFitWidth = 3,
  bpStretch = 4,
  bpCenter = 5,
  bpTile = 6,
  // Fitted whole as bpAutoFit, the bars filled with the picture enlarged, blurred and darkened.
  bpBlurFill = 7
};
