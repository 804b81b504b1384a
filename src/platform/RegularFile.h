#pragma once
// Operating-system service: opening a file for reading only when it is a regular file. Picture
// and style names come from the settings as well as from folder scans; a pipe or a device under
// such a name would block the opening thread or never end.

#include <cstdio>
#include <memory>
#include <string>

struct TFileCloser {
  void operator()(std::FILE* File) const { std::fclose(File); }
};
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

// FileName opened for reading in binary mode; null when it cannot be opened or is anything but
// a regular file (folder, pipe, socket, device). Never waits for another process.
TFileHandle OpenRegularFile(const std::string& FileName);
