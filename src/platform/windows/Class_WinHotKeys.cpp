/*
 * Turns system-wide hot keys into callbacks: a global atom gives a name its identifier, Register
 * claims the key for a hidden window, and WindowProc passes WM_HOTKEY to the pressed handler.
 * FKeys remembers the accepted keys, so that SetPaused can give them up and claim them again. Keys
 * must be registered on the thread that created the object, because the window belongs to it.
 */
#include "platform/windows/Class_WinHotKeys.h"

namespace {
constexpr const char* WindowClass = "WendeloHotKeyWindow";
constexpr int AtomBase = 0xC000; // string atoms start here; identifiers from 0 up
} // namespace

TWinHotKeys::TWinHotKeys()
{
  WNDCLASSA Class{};
  Class.lpfnWndProc = &TWinHotKeys::WindowProc;
  Class.hInstance = GetModuleHandleA(nullptr);
  Class.lpszClassName = WindowClass;
  RegisterClassA(&Class); // fails harmlessly when already registered
  FWindow = CreateWindowExA(0, WindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            Class.hInstance, nullptr);
  // WindowProc is static and finds its object through this pointer.
  if (FWindow)
    SetWindowLongPtrA(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TWinHotKeys::~TWinHotKeys()
{
  if (FWindow)
    DestroyWindow(FWindow); // withdraws every key registered for it
}

int TWinHotKeys::AcquireId(const std::string& Name)
{
  const ATOM A = GlobalAddAtomA(Name.c_str());
  // Atom 0xC002 gives identifier 2; a failed call returns 0 and so gives -1.
  return A >= AtomBase ? int(A) - AtomBase : -1;
}

void TWinHotKeys::ReleaseId(int Id)
{
  if (Id >= 0)
    GlobalDeleteAtom(ATOM(Id + AtomBase));
}

bool TWinHotKeys::Register(int Id, unsigned Modifiers, unsigned VirtualKey)
{
  UINT Mods = 0;
  if (Modifiers & ModAlt)
    Mods |= MOD_ALT;
  if (Modifiers & ModControl)
    Mods |= MOD_CONTROL;
  // The key is claimed even during a pause, so that a refusal shows up now and not when the pause
  // ends.
  if (!FWindow || !RegisterHotKey(FWindow, Id, Mods, VirtualKey))
    return false;
  if (FPaused)
    UnregisterHotKey(FWindow, Id); // free until the pause ends
  FKeys[Id] = {Mods, VirtualKey};
  return true;
}

void TWinHotKeys::Unregister(int Id)
{
  // During a pause the system holds no claim, so forgetting the entry is enough.
  if (FWindow && FKeys.erase(Id) && !FPaused)
    UnregisterHotKey(FWindow, Id);
}

void TWinHotKeys::SetRefusedHandler(std::function<void(int Id)> Handler)
{
  FRefused = std::move(Handler);
}

void TWinHotKeys::SetPaused(bool Paused)
{
  if (Paused == FPaused || !FWindow)
    return;
  FPaused = Paused;
  for (auto It = FKeys.begin(); It != FKeys.end();) {
    const int Id = It->first;
    if (Paused) {
      UnregisterHotKey(FWindow, Id);
      ++It;
    } else if (RegisterHotKey(FWindow, Id, It->second.first, It->second.second)) {
      ++It;
    } else {
      // The entry goes before the handler runs, so calling Unregister for this Id from there does
      // nothing.
      It = FKeys.erase(It);
      if (FRefused)
        FRefused(Id);
    }
  }
}

void TWinHotKeys::SetPressedHandler(std::function<void(int Id)> Handler)
{
  FHandler = std::move(Handler);
}

LRESULT CALLBACK TWinHotKeys::WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L)
{
  if (Message == WM_HOTKEY) {
    auto* Self = reinterpret_cast<TWinHotKeys*>(GetWindowLongPtrA(Window, GWLP_USERDATA));
    if (Self && Self->FHandler)
      Self->FHandler(int(W));
    return 0;
  }
  return DefWindowProcA(Window, Message, W, L);
}
