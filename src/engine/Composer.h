#pragma once
// One composition with every input spelt out: the road ComposeBackground takes with the
// settings, and the command-line tool with its arguments.

#include "data/Types.h"
#include "engine/NoticeCodes.h"

#include <QRect>
#include <cstdint>
#include <string>

class QImage;

struct TComposeJob {
  std::string FileName;
  std::string TargetFile;
  int DeskWidth = 0;
  int DeskHeight = 0;
  uint32_t DeskColor = 0;   // 0x00RRGGBB
  int Position = bpAuto;    // as stored; values outside 0..7 draw as bpAuto
  std::string CalStylePath; // empty: no calendar
  std::string CalText;
  double CalX = 0;
  double CalY = 0;
  int CalOpacity = 255;
  // When set, the composed desktop is handed over here instead of being saved to TargetFile. An
  // image of the desktop's size already there (a view into a larger bitmap, say) is drawn into
  // in place when the picture's bitmap format is its format; it must not share its data.
  QImage* Into = nullptr;
};

struct TComposeResult {
  int32_t Code = ncNone; // notice code, as ComposeBackground gives it
  TBGPos Rule = bpAuto;  // the concrete drawing rule
  QRect Placed;          // where the whole picture went (the first tile for bpTile)
};

// True when TargetFile was written (Code -1, or 10 when the calendar failed). False with Code 0
// (picture not loaded) or 40 (not saved). Raises on exhausted resources or a desktop size that
// cannot be a bitmap; Result keeps the code set so far.
bool ComposePicture(const TComposeJob& Job, TComposeResult& Result);

// Draws Source by a concrete rule into Target, Rect being PlacedRect of the picture's full size
// (Source may have been decoded at a reduced size).
void DrawByRule(TBGPos Rule, const QImage& Source, QImage& Target, const QRect& Rect,
                uint32_t DeskColor);
