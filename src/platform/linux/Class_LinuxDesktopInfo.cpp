/*
 * Answers questions about the desktop's screens, colour and tray. Both screen methods ask for the
 * current layout on every call, the colour comes from the GSettings table that matches FDesktop,
 * and the tray kind from the session bus. The class keeps no answers, so later changes are seen at
 * the next call.
 */
#include "platform/linux/Class_LinuxDesktopInfo.h"

#include "platform/linux/Class_GSettingsRoute.h"
#include "platform/linux/ScreenLayout.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

TDeskSize TLinuxDesktopInfo::VirtualDesktopSize()
{
  const TScreenLayout Layout = CurrentScreenLayout();
  return {Layout.Width, Layout.Height};
}

std::vector<TMonitorRect> TLinuxDesktopInfo::Monitors()
{
  const TScreenLayout Layout = CurrentScreenLayout();
  // Without known outputs the base class's answer is used.
  if (Layout.Outputs.empty())
    return IDesktopInfo::Monitors();
  std::vector<TMonitorRect> Rects;
  for (const TOutputArea& A : Layout.Outputs)
    Rects.push_back({A.X, A.Y, A.Width, A.Height, A.Primary});
  return Rects;
}

uint32_t TLinuxDesktopInfo::DesktopColor()
{
  // Stays black when the desktop has no table or the read fails, since ReadGSettingsColor then
  // leaves it alone.
  uint32_t Color = 0x000000;
  switch (FDesktop) {
  case TDesktopKind::Gnome:
    ReadGSettingsColor(GnomeBackgroundKeys, Color);
    break;
  case TDesktopKind::Cinnamon:
    ReadGSettingsColor(CinnamonBackgroundKeys, Color);
    break;
  case TDesktopKind::Mate:
    ReadGSettingsColor(MateBackgroundKeys, Color);
    break;
  default:
    break;
  }
  return Color;
}

// The same test Qt makes when it chooses between an XEmbed icon and a StatusNotifierItem.
bool TLinuxDesktopInfo::TrayIsStatusNotifier()
{
  const QDBusConnection Bus = QDBusConnection::sessionBus();
  return Bus.isConnected() && Bus.interface() &&
         Bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}
