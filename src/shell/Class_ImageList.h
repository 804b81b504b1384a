#pragma once
// The program's pictures: the application and tray icons (always our own) and the tray menu's
// pictures by index, taken from the desktop's icon theme where a fitting icon exists.

#include <QIcon>

// Menu pictures 0..27; pictures 0 to 3 stand for the picture kinds JPEG, BMP, GIF, PNG.
inline constexpr int MenuPictureCount = 28;

// The theme's icon for the index when one exists, else the bundled picture; an index out of
// range gives a null icon.
QIcon MenuPicture(int Index);
// The bundled picture for the index, never themed; null out of range.
QIcon BundledMenuPicture(int Index);
// The picture for a picture kind (PictureKind of Common.h) in the recent list: the menu pictures
// 0 to 3, else the theme's icon for the format's type or for any picture, else the PNG picture.
// Null for -1.
QIcon PictureKindIcon(int Kind);
QIcon AppIcon();
QIcon TrayIconPicture(bool Paused);
