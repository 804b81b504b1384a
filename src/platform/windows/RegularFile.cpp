#include "platform/RegularFile.h"

#include <windows.h>

#include <cstdint>
#include <fcntl.h>
#include <io.h>

TFileHandle OpenRegularFile(const std::string& FileName)
{
  // Reserved names (CON, NUL, COM1, ...) open devices whatever their extension, and folders
  // need FILE_FLAG_BACKUP_SEMANTICS to open at all: only disk files pass.
  HANDLE Handle = CreateFileA(FileName.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE)
    return nullptr;
  if (GetFileType(Handle) != FILE_TYPE_DISK) {
    CloseHandle(Handle);
    return nullptr;
  }
  const int Fd = _open_osfhandle(reinterpret_cast<intptr_t>(Handle), _O_RDONLY | _O_BINARY);
  if (Fd == -1) {
    CloseHandle(Handle);
    return nullptr;
  }
  TFileHandle File(_fdopen(Fd, "rb"));
  if (!File)
    _close(Fd); // also closes the handle
  return File;
}
