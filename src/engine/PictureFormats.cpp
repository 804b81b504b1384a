/*
 * Tells which picture formats this build reads, all from one table whose row index is the format
 * number. File names are matched by extension alone, without opening the file. A format left out
 * of the build keeps its row, so it can be listed as missing, but its files get -1 as unknown ones
 * do.
 */
#include "engine/PictureFormats.h"

#include <array>
#include <initializer_list>

namespace {
struct TFormatEntry {
  const char* Name;
  std::initializer_list<const char*> Extensions; // lower case, without the dot
  bool Built;
};

#ifndef WENDELO_HAS_WEBP
// The table uses each macro in an expression, which would not compile if it were undefined.
#define WENDELO_HAS_WEBP 0
#endif
#ifndef WENDELO_HAS_HEIF
#define WENDELO_HAS_HEIF 0
#endif
#ifndef WENDELO_HAS_JXL
#define WENDELO_HAS_JXL 0
#endif
#ifndef WENDELO_HAS_TIFF
#define WENDELO_HAS_TIFF 0
#endif
#ifndef WENDELO_HAS_SVG
#define WENDELO_HAS_SVG 0
#endif

// Rows must follow TPictureFormat, which indexes them; with one too few, the last Name would be
// null, which Names cannot turn into a string.
const std::array<TFormatEntry, pfCount> Formats = {{
    {"JPEG", {"jpg", "jpeg"}, true},
    {"BMP", {"bmp"}, true},
    {"GIF", {"gif"}, true},
    {"PNG", {"png"}, true},
    {"WebP", {"webp"}, WENDELO_HAS_WEBP != 0},
    {"HEIC", {"heic", "heif"}, WENDELO_HAS_HEIF != 0},
    {"AVIF", {"avif"}, WENDELO_HAS_HEIF != 0},
    {"JPEG XL", {"jxl"}, WENDELO_HAS_JXL != 0},
    {"TIFF", {"tif", "tiff"}, WENDELO_HAS_TIFF != 0},
    {"SVG", {"svg"}, WENDELO_HAS_SVG != 0},
}};

// ASCII only: a scan asks this for every name it meets, so nothing is copied or decoded.
bool EndsWithExtension(std::string_view Name, std::string_view Ext)
{
  // The + 1 leaves room for the dot and keeps the index from wrapping: a.jpg with jpg looks at 5 -
  // 3 - 1 = 1.
  if (Name.size() < Ext.size() + 1 || Name[Name.size() - Ext.size() - 1] != '.')
    return false;
  const std::string_view Tail = Name.substr(Name.size() - Ext.size());
  for (size_t I = 0; I < Ext.size(); ++I) {
    char C = Tail[I];
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
    if (C != Ext[I])
      return false;
  }
  return true;
}

std::vector<std::string> Names(bool Built)
{
  std::vector<std::string> Result;
  for (const TFormatEntry& F : Formats)
    if (F.Built == Built)
      Result.emplace_back(F.Name);
  return Result;
}
} // namespace

int PictureFormatOf(std::string_view FileName)
{
  for (size_t I = 0; I < Formats.size(); ++I)
    for (const char* Ext : Formats[I].Extensions)
      if (EndsWithExtension(FileName, Ext))
        return Formats[I].Built ? static_cast<int>(I) : -1;
  return -1;
}

bool PictureFormatBuilt(TPictureFormat Format)
{
  return Format >= 0 && Format < pfCount && Formats[Format].Built;
}

std::vector<std::string> BuiltPictureFormats()
{
  return Names(true);
}

std::vector<std::string> MissingPictureFormats()
{
  return Names(false);
}

std::string PicturePatterns()
{
  // Joined by single spaces with none in front: *.jpg *.jpeg *.bmp and so on.
  std::string Result;
  for (const TFormatEntry& F : Formats)
    for (const char* Ext : F.Extensions)
      if (F.Built)
        Result += (Result.empty() ? "*." : " *.") + std::string(Ext);
  return Result;
}
