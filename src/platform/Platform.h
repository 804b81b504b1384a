#pragma once
// Operating-system services behind small interfaces. The interfaces are free of Qt so that the
// Windows implementations compile with a plain MinGW toolchain. One TPlatform is installed at
// start-up (native in the program, fakes in tests); nothing else reaches the operating system.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Raised by a service that could not do its job (the wallpaper setter reports failure only so).
class EPlatformError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A desktop service did not answer within its time (the call's own or the change's limit).
class EServiceTimeout : public EPlatformError {
public:
  using EPlatformError::EPlatformError;
};

// The desktop needs a program that is not installed; Package is what to install.
class EMissingProgram : public EPlatformError {
public:
  EMissingProgram(const std::string& Program, std::string Package)
      : EPlatformError(Program + " is not installed"), FPackage(std::move(Package))
  {
  }
  const std::string& Package() const { return FPackage; }

private:
  std::string FPackage;
};

// A composed desktop in memory: Height rows of Width pixels, BytesPerLine bytes apart, each pixel
// three bytes R, G, B (Rgb888) or a 32-bit 0xffRRGGBB in the machine's byte order (Rgb32). Owner
// keeps the bytes alive.
struct TDesktopPixels {
  enum TLayout { Rgb888, Rgb32 };
  int Width = 0;
  int Height = 0;
  int BytesPerLine = 0;
  TLayout Layout = Rgb888;
  const uint8_t* Bits = nullptr;
  std::shared_ptr<const void> Owner;
};

// Makes a bitmap file the desktop wallpaper; an empty file name removes the wallpaper.
// Style: 0 centre, 1 tile, 2 stretch. Raises EPlatformError on failure.
class IWallpaperSetter {
public:
  virtual ~IWallpaperSetter() = default;
  virtual void ApplyWallpaper(const std::string& FileName, int Style) = 0;
  // Called on the main thread: takes what the call needs from it now (the screens) and returns
  // the call itself, which may then run on any thread, owns what it uses and raises as
  // ApplyWallpaper does. The default calls ApplyWallpaper on this object.
  virtual std::function<void()> PrepareWallpaper(const std::string& FileName, int Style)
  {
    return [this, FileName, Style] { ApplyWallpaper(FileName, Style); };
  }
  // True when the wallpaper the program set last is gone (a new X session shows a plain root
  // window) and is to be shown again at start. Desktops that keep their own setting: false.
  virtual bool WallpaperLost() { return false; }
  // Where the desktop takes pixels rather than a file (the X root window): the call prepared on
  // the main thread, to be made on any thread with the composed desktop, stretched to the whole
  // desktop, before its file is saved. Empty where the desktop needs the file.
  virtual std::function<void(const TDesktopPixels&)> PreparePixels() { return {}; }
  // Whether this desktop's lock screen has a picture of its own that the wallpaper calls can set
  // as well; and whether the calls prepared from now on set it (off until asked).
  virtual bool HasLockScreenPicture() { return false; }
  virtual void SetAlsoLockScreen(bool /*On*/) {}
};

struct TDeskSize {
  int Width = 0;
  int Height = 0;
};

// One monitor's part of the virtual desktop, in device pixels from the desktop's top-left corner.
struct TMonitorRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool Primary = false;
};

// The whole virtual desktop in device pixels and the user's desktop colour (0x00RRGGBB).
class IDesktopInfo {
public:
  virtual ~IDesktopInfo() = default;
  virtual TDeskSize VirtualDesktopSize() = 0;
  // The monitors ordered by place: left to right, and top to bottom where they share a left
  // edge. Where the system tells none apart, one monitor: the whole desktop.
  virtual std::vector<TMonitorRect> Monitors()
  {
    const TDeskSize Size = VirtualDesktopSize();
    return {TMonitorRect{0, 0, Size.Width, Size.Height, true}};
  }
  virtual uint32_t DesktopColor() = 0;
  // True when the tray is a StatusNotifierItem host, which passes on a click as an activation
  // but never a double click (KDE Plasma, GNOME's AppIndicator extension, Wayland panels).
  virtual bool TrayIsStatusNotifier() { return false; }
};

// System-wide hot keys, modelled on the Windows atom and RegisterHotKey services so that the
// identifiers are the same numbers everywhere. THotKeys (src/shell) is the program's user.
class IGlobalHotKeys {
public:
  static constexpr unsigned ModAlt = 1;     // MOD_ALT
  static constexpr unsigned ModControl = 2; // MOD_CONTROL

  virtual ~IGlobalHotKeys() = default;
  // The identifier for a name (case-insensitive, like a global atom; 0 and up). Each call takes
  // one reference, which ReleaseId gives back. -1 when no identifier could be had.
  virtual int AcquireId(const std::string& Name) = 0;
  virtual void ReleaseId(int Id) = 0;
  // VirtualKey is a Windows virtual-key code, Modifiers a set of Mod* bits. False when the key
  // is unknown, held by another program, or the session offers no global keys.
  virtual bool Register(int Id, unsigned Modifiers, unsigned VirtualKey) = 0;
  virtual void Unregister(int Id) = 0; // nothing happens when Id holds no key
  // Called on the main thread with the identifier of a pressed key.
  virtual void SetPressedHandler(std::function<void(int Id)> Handler) = 0;
  // Where a key is bound after Register has returned (the desktop portal), a key the system
  // then refuses is reported here, on the main thread.
  virtual void SetRefusedHandler(std::function<void(int Id)> Handler) { (void)Handler; }
  // While paused the keys are let go, so that a window of this program can record them as
  // typed (the hot key fields); Register still checks a key and keeps it for the resume. A key
  // that another program took meanwhile is reported to the refused handler when resumed. Where
  // the desktop holds the binding (the portal), there is nothing to let go.
  virtual void SetPaused(bool Paused) { (void)Paused; }
};

// The log-on auto-start entry. Writes (AutoRun) or deletes the entry that starts ExePath at
// log-on, with the parameter "autoexit" when AutoExit. Errors are swallowed.
class IAutoRun {
public:
  virtual ~IAutoRun() = default;
  virtual void UpdateAutoRun(const std::string& ExePath, bool AutoRun, bool AutoExit) = 0;
};

struct TDisplayMode {
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 0;
  friend bool operator==(const TDisplayMode&, const TDisplayMode&) = default;
};

// The display modes of the screen that shows the primary desktop.
class IDisplayModes {
public:
  virtual ~IDisplayModes() = default;
  // Every mode the system offers, in its own order (modes may repeat with other refresh rates);
  // empty where the session offers none.
  virtual std::vector<TDisplayMode> Modes() = 0;
  // False when the current mode cannot be read.
  virtual bool Current(TDisplayMode& Mode) = 0;
  // Tests the mode first and switches only when the test passes (the switch is kept as the
  // session's mode). False when refused or failed.
  virtual bool Switch(const TDisplayMode& Mode) = 0;
};

// The account the program runs under, as the system records it (not as the environment says).
class IUserAccount {
public:
  virtual ~IUserAccount() = default;
  // The account's name; empty when it cannot be read.
  virtual std::string AccountName() = 0;
};

// The desktop's own notifications (the freedesktop notification service on Linux), for sessions
// whose panel shows no tray icons. Notify never waits; a notification that nothing could show is
// reported to Failed with the reason, on the main thread.
class IDesktopNotifier {
public:
  enum class TKind { Info, Warning, Error };
  virtual ~IDesktopNotifier() = default;
  virtual void Notify(const std::string& Title, const std::string& Text, TKind Kind,
                      std::function<void(const std::string& Reason)> Failed) = 0;
};

// The desktop's file manager showing one file selected in its folder. Failed runs (on the
// caller's thread, later) when no file manager took the request; the caller then opens the
// folder instead.
class IFileManager {
public:
  virtual ~IFileManager() = default;
  virtual void ShowItem(const std::string& Path, std::function<void()> Failed) = 0;
};

// The set of services; members not provided by an implementation stay empty.
struct TPlatform {
  std::unique_ptr<IWallpaperSetter> Wallpaper;
  std::unique_ptr<IDesktopInfo> Desktop;
  std::unique_ptr<IGlobalHotKeys> HotKeys;
  std::unique_ptr<IAutoRun> AutoRun;
  std::unique_ptr<IDisplayModes> DisplayModes;
  std::unique_ptr<IUserAccount> Account;
  std::unique_ptr<IDesktopNotifier> Notifier;
  std::unique_ptr<IFileManager> FileManager;

  virtual ~TPlatform() = default;
};

// The installed services. Install replaces them (tests install fakes); Platform() asserts one is
// installed.
void InstallPlatform(std::unique_ptr<TPlatform> P);
TPlatform& Platform();
bool PlatformInstalled();
