#pragma once
// Cuts the picture that spans the virtual desktop into one picture per monitor, for desktops that
// set each monitor on its own and cannot span one picture across them.

#include "platform/linux/WallpaperRequest.h"

#include <string>
#include <vector>

struct TOutputPicture {
  std::string Output; // the compositor's output name
  std::string Path;   // that output's part of the desktop picture
};

// True when the request's monitors must each get their own part: more than one, all named.
bool NeedsOutputCrops(const TWallpaperRequest& Request);

// Saves each monitor's part of Request.Path beside it ("<name>-out1.bmp", ...), whole-file.
// Raises EPlatformError when the picture cannot be read or a part cannot be saved.
std::vector<TOutputPicture> CutPerOutput(const TWallpaperRequest& Request);

// Each monitor's part where they need one (NeedsOutputCrops), else the whole picture once with
// no output name: every output.
std::vector<TOutputPicture> PicturesPerOutput(const TWallpaperRequest& Request);
