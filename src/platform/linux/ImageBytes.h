#pragma once
// Pictures and file URIs under names taken as bytes: the data folder may lie under a home folder
// whose name is not UTF-8, which Qt's file names (QString) would not keep.

#include <QImage>
#include <string>

// The picture in the file; null when it cannot be opened (only regular files) or read.
QImage ReadImageFile(const std::string& Path);
// Saves Picture as a BMP file, atomically; false on any failure.
bool SaveImageAsBmp(const QImage& Picture, const std::string& Path);
// "file://" and the absolute Path, percent-encoded byte by byte where it is not UTF-8.
std::string FileUri(const std::string& Path);
