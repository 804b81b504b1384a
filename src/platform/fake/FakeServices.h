#pragma once
// In-memory hot keys, log-on entry and display modes for tests of the program's other parts.

#include "platform/Class_HotKeyIds.h"
#include "platform/Platform.h"

#include <map>
#include <utility>

class TFakeHotKeys : public IGlobalHotKeys {
public:
  int AcquireId(const std::string& Name) override { return Ids.Acquire(Name); }
  void ReleaseId(int Id) override { Ids.Release(Id); }
  // Refuses a key in Taken or one that another identifier holds, as the system would.
  bool Register(int Id, unsigned Modifiers, unsigned VirtualKey) override;
  void Unregister(int Id) override { Registered.erase(Id); }
  void SetPressedHandler(std::function<void(int Id)> H) override { Handler = std::move(H); }
  void SetPaused(bool P) override { Paused = P; }
  // Presses the key registered under Id; false when none is or the keys are paused.
  bool Press(int Id);

  THotKeyIds Ids;
  std::map<int, std::pair<unsigned, unsigned>> Registered; // Id -> (modifiers, virtual key)
  std::vector<std::pair<unsigned, unsigned>> Taken;        // keys "another program" holds
  std::function<void(int Id)> Handler;
  bool Paused = false;
};

struct TAutoRunCall {
  std::string ExePath;
  bool AutoRun = false;
  bool AutoExit = false;
};

class TFakeAutoRun : public IAutoRun {
public:
  void UpdateAutoRun(const std::string& ExePath, bool AutoRun, bool AutoExit) override
  {
    Calls.push_back({ExePath, AutoRun, AutoExit});
  }
  std::vector<TAutoRunCall> Calls;
};

class TFakeUserAccount : public IUserAccount {
public:
  std::string AccountName() override { return Name; }
  std::string Name = "tester";
};

struct TNotification {
  std::string Title;
  std::string Text;
  IDesktopNotifier::TKind Kind;
};

// Records each notification; with no server it reports the failure at once.
class TFakeNotifier : public IDesktopNotifier {
public:
  void Notify(const std::string& Title, const std::string& Text, TKind Kind,
              std::function<void(const std::string& Reason)> Failed) override
  {
    if (!ServerRuns) {
      if (Failed)
        Failed("no notification server");
      return;
    }
    Sent.push_back({Title, Text, Kind});
  }
  bool ServerRuns = true;
  std::vector<TNotification> Sent;
};

class TFakeFileManager : public IFileManager {
public:
  void ShowItem(const std::string& Path, std::function<void()> Failed) override
  {
    if (!Runs) {
      if (Failed)
        Failed();
      return;
    }
    Shown.push_back(Path);
  }
  bool Runs = true;
  std::vector<std::string> Shown;
};

class TFakeDisplayModes : public IDisplayModes {
public:
  std::vector<TDisplayMode> Modes() override { return List; }
  bool Current(TDisplayMode& Mode) override
  {
    Mode = CurrentMode;
    return true;
  }
  // Switches to a listed mode unless Refuse.
  bool Switch(const TDisplayMode& Mode) override;

  std::vector<TDisplayMode> List;
  TDisplayMode CurrentMode{1280, 1024, 32};
  bool Refuse = false;
};
