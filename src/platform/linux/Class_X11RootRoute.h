#pragma once
// Any other X11 session: the root window's background pixmap, published through the
// _XROOTPMAP_ID and ESETROOT_PMAP_ID properties that root setters and pseudo-transparent
// programs use. The pixmap outlives the program's connection; the one it replaces is freed.

#include "platform/linux/WallpaperRequest.h"

#include <QImage>

class TX11RootRoute : public IWallpaperRoute {
public:
  void Apply(const TWallpaperRequest& Request) override;
  bool NeedsFreshName() const override { return false; }
};

// True when the root window shows a picture some root setter published (_XROOTPMAP_ID); false on
// a new X server, which starts with a plain root. True when it cannot be told.
bool RootHasPicture();

// Picture as the root window's background, drawn by Style unless it has the screen's size; a
// null picture clears the background. Raises EPlatformError on failure.
void ShowOnRoot(const QImage& Picture, int Style);

// The picture drawn onto a background of Width x Height by Style (0 centre, 1 tile, 2 stretch).
QImage RootPicture(const QImage& Picture, int Width, int Height, int Style);
