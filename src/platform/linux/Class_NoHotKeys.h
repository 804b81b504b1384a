#pragma once
// Hot keys where the session offers no global keys: identifiers are handed out, every key is
// refused, so the program reports the keys it could not have.

#include "platform/Class_HotKeyIds.h"
#include "platform/Platform.h"

class TNoHotKeys : public IGlobalHotKeys {
public:
  int AcquireId(const std::string& Name) override { return FIds.Acquire(Name); }
  void ReleaseId(int Id) override { FIds.Release(Id); }
  bool Register(int, unsigned, unsigned) override { return false; }
  void Unregister(int) override {}
  void SetPressedHandler(std::function<void(int Id)>) override {}

private:
  THotKeyIds FIds;
};
