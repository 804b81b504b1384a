#pragma once
// Hot keys through RegisterHotKey with global atoms, received by a message-only window of this
// service's own (Qt's event loop dispatches its WM_HOTKEY like any thread message).

#include "platform/Platform.h"

#include <map>
#include <utility>
#include <windows.h>

class TWinHotKeys : public IGlobalHotKeys {
public:
  TWinHotKeys();
  ~TWinHotKeys() override;
  TWinHotKeys(const TWinHotKeys&) = delete;
  TWinHotKeys& operator=(const TWinHotKeys&) = delete;

  int AcquireId(const std::string& Name) override;
  void ReleaseId(int Id) override;
  bool Register(int Id, unsigned Modifiers, unsigned VirtualKey) override;
  void Unregister(int Id) override;
  void SetPressedHandler(std::function<void(int Id)> Handler) override;
  void SetRefusedHandler(std::function<void(int Id)> Handler) override;
  void SetPaused(bool Paused) override;

private:
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L);

  HWND FWindow = nullptr;
  std::function<void(int Id)> FHandler;
  std::function<void(int Id)> FRefused;
  std::map<int, std::pair<UINT, UINT>> FKeys; // Id -> (modifiers, virtual key)
  bool FPaused = false;
};
