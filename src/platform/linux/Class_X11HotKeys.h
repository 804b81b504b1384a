#pragma once
// Global hot keys on X11: key grabs on the root window through a connection of their own, so
// that they work whatever Qt's platform plug-in is. Each key is grabbed with every NumLock and
// CapsLock combination; a key that another client holds fails at once (checked requests).

#include "platform/Class_HotKeyIds.h"
#include "platform/Platform.h"

#include <QObject>
#include <map>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

class QSocketNotifier;

class TX11HotKeys : public QObject, public IGlobalHotKeys {
  Q_OBJECT
public:
  TX11HotKeys();
  ~TX11HotKeys() override;

  int AcquireId(const std::string& Name) override { return FIds.Acquire(Name); }
  void ReleaseId(int Id) override { FIds.Release(Id); }
  bool Register(int Id, unsigned Modifiers, unsigned VirtualKey) override;
  void Unregister(int Id) override;
  void SetPressedHandler(std::function<void(int Id)> Handler) override;
  void SetRefusedHandler(std::function<void(int Id)> Handler) override;
  void SetPaused(bool Paused) override;

private:
  struct TGrab {
    xcb_keycode_t KeyCode = 0;
    uint16_t Modifiers = 0;
  };
  bool Connect();
  void ReadModifierMasks();
  xcb_keycode_t KeyCodeOf(unsigned Keysym);
  bool GrabAll(const TGrab& G);
  void UngrabAll(const TGrab& G);
  std::vector<uint16_t> LockVariants() const;
  void DispatchEvents();

  THotKeyIds FIds;
  std::function<void(int Id)> FHandler;
  std::function<void(int Id)> FRefused;
  bool FPaused = false;
  xcb_connection_t* FConnection = nullptr;
  xcb_window_t FRoot = 0;
  uint16_t FAltMask = XCB_MOD_MASK_1;
  uint16_t FNumLockMask = 0;
  std::map<int, TGrab> FGrabs;
  std::unique_ptr<QSocketNotifier> FNotifier;
};
