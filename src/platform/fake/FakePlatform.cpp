#include "platform/fake/FakePlatform.h"

void TFakeWallpaperSetter::ApplyWallpaper(const std::string& FileName, int Style)
{
  if (Fail)
    throw EPlatformError("wallpaper refused");
  Calls.push_back({FileName, Style});
}

TFakePlatform& InstallFakePlatform()
{
  auto P = std::make_unique<TFakePlatform>();
  auto Wallpaper = std::make_unique<TFakeWallpaperSetter>();
  auto Desktop = std::make_unique<TFakeDesktopInfo>();
  P->FakeWallpaper = Wallpaper.get();
  P->FakeDesktop = Desktop.get();
  P->Wallpaper = std::move(Wallpaper);
  P->Desktop = std::move(Desktop);
  TFakePlatform& Ref = *P;
  InstallPlatform(std::move(P));
  return Ref;
}
