#pragma once
// The text description mkcal reads: "key = value" lines, "#" comments, and the sections [day],
// [month] and [text] for the three items.
//
//   picture = leaf.png        (relative to the description)
//   transparent = FF00FF      (RRGGBB)
//   info = A light leaf
//   date = 2026-12-15
//   remark = Any words
//   [day]
//   x = 20
//   y = 14
//   font = DejaVu Sans
//   size = 40                 (points)
//   bold = yes
//   italic = no
//   color = 2E4A1F            (RRGGBB)

#include "calendar/Class_Calendar.h"

#include <string>

struct TStyleDescription {
  TCalHeader Header;
  std::string Picture; // as written, relative to the description's folder
};

// Parses Text; on failure returns false with a message naming the line.
bool ParseStyleDescription(const std::string& Text, TStyleDescription& Out, std::string& Error);
