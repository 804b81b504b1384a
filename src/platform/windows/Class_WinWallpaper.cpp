/*
 * Sets the wallpaper by one of two routes within a single call. When Active Desktop is on, style
 * and picture go through the shell's COM object; otherwise the style is written to the registry
 * and SystemParametersInfoA then loads the picture. On either route a refused picture ends in
 * EPlatformError.
 */
#include "platform/windows/Class_WinWallpaper.h"

#include <windows.h>

// wininet.h must come before shlobj.h for the Active Desktop interface.
#include <wininet.h>

#include <shlobj.h>

namespace {
// Pairs the COM initialisation with its release on the calling thread for one call.
class TComScope {
public:
  TComScope() { CoInitialize(nullptr); }
  ~TComScope() { CoUninitialize(); }
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;
};

// Owns one reference to the shell object. FDesk stays null when the object cannot be created, and
// IsOn then returns false. Apply uses FDesk unchecked, so it may be called only after IsOn
// returned true.
class TActiveDesktop {
public:
  TActiveDesktop()
  {
    if (FAILED(CoCreateInstance(CLSID_ActiveDesktop, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IActiveDesktop, reinterpret_cast<void**>(&FDesk))))
      FDesk = nullptr;
  }
  ~TActiveDesktop()
  {
    if (FDesk)
      FDesk->Release();
  }
  TActiveDesktop(const TActiveDesktop&) = delete;
  TActiveDesktop& operator=(const TActiveDesktop&) = delete;

  bool IsOn() const
  {
    if (!FDesk)
      return false;
    COMPONENTSOPT Options{};
    Options.dwSize = sizeof Options;
    return SUCCEEDED(FDesk->GetDesktopItemOptions(&Options, 0)) && Options.fActiveDesktop;
  }

  void Apply(const std::wstring& FileName, int Style)
  {
    WALLPAPEROPT Options{};
    Options.dwSize = sizeof Options;
    Options.dwStyle = DWORD(Style); // WPSTYLE_CENTER 0, _TILE 1, _STRETCH 2
    FDesk->SetWallpaperOptions(&Options, 0);
    // A refused picture is a failure to report, not a silent no-op.
    if (FAILED(FDesk->SetWallpaper(FileName.c_str(), 0)) ||
        FAILED(FDesk->ApplyChanges(AD_APPLY_ALL)))
      throw EPlatformError("Active Desktop refused the wallpaper");
  }

private:
  IActiveDesktop* FDesk = nullptr;
};

// Converts from the ANSI code page in two passes: the first call measures, the second fills the
// buffer. Empty text returns early because the system call rejects a length of 0.
std::wstring Wide(const std::string& Text)
{
  if (Text.empty())
    return std::wstring();
  const int N = MultiByteToWideChar(CP_ACP, 0, Text.data(), int(Text.size()), nullptr, 0);
  std::wstring W(size_t(N), L'\0');
  MultiByteToWideChar(CP_ACP, 0, Text.data(), int(Text.size()), W.data(), N);
  return W;
}

// Has to run before SystemParametersInfoA, which picks these values up as it loads the picture. A
// key that cannot be opened is passed over, but a failed write throws.
void SetStyleValues(int Style)
{
  HKEY Key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &Key, nullptr) != ERROR_SUCCESS)
    return; // only SystemParametersInfo is called then
  // Stretch (2) gives "2" and "0", tile (1) gives "0" and "1", and other styles give "0" and "0",
  // which centres. The length 2 below counts the digit and its terminator.
  const char* WallpaperStyle = Style == 2 ? "2" : "0";
  const char* TileWallpaper = Style == 1 ? "1" : "0";
  const bool Ok =
      RegSetValueExA(Key, "WallpaperStyle", 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(WallpaperStyle), 2) == ERROR_SUCCESS &&
      RegSetValueExA(Key, "TileWallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(TileWallpaper),
                     2) == ERROR_SUCCESS;
  RegCloseKey(Key);
  if (!Ok)
    throw EPlatformError("cannot write the wallpaper style");
}
} // namespace

void TWinWallpaper::ApplyWallpaper(const std::string& FileName, int Style)
{
  // Declared before Desk, so that the interface is released before COM is shut down.
  TComScope Com;
  TActiveDesktop Desk;
  if (Desk.IsOn()) {
    Desk.Apply(Wide(FileName), Style);
    return;
  }
  SetStyleValues(Style);
  std::string Path = FileName; // the call wants a writable buffer
  if (!SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, Path.data(),
                             SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE))
    throw EPlatformError("the system refused the wallpaper");
}
