#pragma once
// The picture formats the program reads, told by the file's extension. The values are stored
// nowhere; the first four keep the numbers the menu pictures use for JPEG, BMP, GIF and PNG.

#include <string>
#include <string_view>
#include <vector>

enum TPictureFormat : int {
  pfJpeg = 0,
  pfBmp = 1,
  pfGif = 2,
  pfPng = 3,
  pfWebP = 4,
  pfHeic = 5,
  pfAvif = 6,
  pfJpegXl = 7,
  pfTiff = 8,
  pfSvg = 9,
  pfCount
};

// The format a file name's extension names, or -1: no picture, or a format this build lacks.
int PictureFormatOf(std::string_view FileName);

// Whether this build reads the format (JPEG, PNG, GIF and BMP always).
bool PictureFormatBuilt(TPictureFormat Format);

// Display names ("WebP", "JPEG XL"...) of the formats this build reads, and of those it lacks.
std::vector<std::string> BuiltPictureFormats();
std::vector<std::string> MissingPictureFormats();

// The extensions of the formats this build reads, as file-dialog patterns: "*.jpg *.jpeg ...".
std::string PicturePatterns();
