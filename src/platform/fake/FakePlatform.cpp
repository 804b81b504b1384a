/*
 * Builds a platform of in-memory services for tests. Each fake is moved into the slot of its
 * interface, while a typed raw pointer to it stays in the TFakePlatform, so a test can set it up
 * and read back what it recorded. The installed platform owns them all, so those pointers and the
 * returned reference are good only while it lives.
 */
#include "platform/fake/FakePlatform.h"

void TFakeWallpaperSetter::ApplyWallpaper(const std::string& FileName, int Style)
{
  if (Fail)
    throw EPlatformError("wallpaper refused");
  // An empty file name never counts as setting the lock screen, even when it is supported and
  // switched on.
  Calls.push_back({FileName, Style, AlsoLockScreen && LockScreenPicture && !FileName.empty()});
}

namespace {
// Hands the fake to its slot and returns it for the test's direct use.
template <typename TSlot, typename TFake> TFake* Install(TSlot& Slot, std::unique_ptr<TFake> Fake)
{
  TFake* Raw = Fake.get();
  Slot = std::move(Fake);
  return Raw;
}
} // namespace

TFakePlatform& InstallFakePlatform()
{
  auto P = std::make_unique<TFakePlatform>();
  auto Wallpaper = std::make_unique<TFakeWallpaperSetter>();
  auto Desktop = std::make_unique<TFakeDesktopInfo>();
  P->FakeWallpaper = Wallpaper.get();
  P->FakeDesktop = Desktop.get();
  P->Wallpaper = std::move(Wallpaper);
  P->Desktop = std::move(Desktop);
  P->FakeHotKeys = Install(P->HotKeys, std::make_unique<TFakeHotKeys>());
  P->FakeAutoRun = Install(P->AutoRun, std::make_unique<TFakeAutoRun>());
  P->FakeDisplayModes = Install(P->DisplayModes, std::make_unique<TFakeDisplayModes>());
  P->FakeAccount = Install(P->Account, std::make_unique<TFakeUserAccount>());
  P->FakeNotifier = Install(P->Notifier, std::make_unique<TFakeNotifier>());
  P->FakeFileManager = Install(P->FileManager, std::make_unique<TFakeFileManager>());
  // Taken before the move, which leaves P null.
  TFakePlatform& Ref = *P;
  InstallPlatform(std::move(P));
  return Ref;
}
