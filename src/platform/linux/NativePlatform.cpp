#include "platform/NativePlatform.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {
class TQtDesktopInfo : public IDesktopInfo {
public:
  TDeskSize VirtualDesktopSize() override
  {
    QRect Box;
    for (QScreen* S : QGuiApplication::screens()) {
      const qreal R = S->devicePixelRatio();
      const QRect G = S->geometry();
      Box |= QRect(int(G.x() * R), int(G.y() * R), int(G.width() * R), int(G.height() * R));
    }
    return {Box.width(), Box.height()};
  }
  uint32_t DesktopColor() override { return 0x000000; }
};

class TNoWallpaperSetter : public IWallpaperSetter {
public:
  void ApplyWallpaper(const std::string&, int) override
  {
    throw EPlatformError("no wallpaper service on this desktop");
  }
};
} // namespace

std::unique_ptr<TPlatform> CreateNativePlatform()
{
  auto P = std::make_unique<TPlatform>();
  P->Wallpaper = std::make_unique<TNoWallpaperSetter>();
  P->Desktop = std::make_unique<TQtDesktopInfo>();
  return P;
}
