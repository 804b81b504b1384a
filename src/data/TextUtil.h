#pragma once
// Comparisons of the stored 8-bit texts: only the letters A to Z ignore case.

#include <string>
#include <string_view>

int CompareTextAZ(std::string_view A, std::string_view B); // <0, 0, >0
bool SameTextAZ(std::string_view A, std::string_view B);
std::string LowerAZ(std::string_view S);
// The file name without folder and without its last extension ("/a.b/photo.final.png" ->
// "photo.final").
std::string NameWithoutExt(std::string_view Path);
// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& FileName, std::string& Content);
// Writes a file so that it is always either the old or the new content: a temporary file in the
// same folder, flushed to disk, then renamed over the old one. False on any failure, in which
// case the old file is untouched.
bool WriteFileAtomic(const std::string& FileName, const std::string& Content);
