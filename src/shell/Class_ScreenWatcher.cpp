/*
 * Each screen added, removed or resized restarts a single-shot timer, so a burst of signals ends
 * in one call of Settled, SettleMs after the last of them. Settled compares the desktop's size
 * with the one stored at construction or at the last report, and runs the callback only when it
 * differs.
 */
#include "shell/Class_ScreenWatcher.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {
TDeskSize CurrentSize()
{
  if (!PlatformInstalled() || !Platform().Desktop)
    return {};
  return Platform().Desktop->VirtualDesktopSize();
}
} // namespace

TScreenWatcher::TScreenWatcher(std::function<void()> SizeChanged, QObject* Parent)
    : QObject(Parent), FSizeChanged(std::move(SizeChanged)), FSettle(new QTimer(this)),
      FSize(CurrentSize())
{
  FSettle->setSingleShot(true);
  FSettle->setInterval(SettleMs);
  connect(FSettle, &QTimer::timeout, this, &TScreenWatcher::Settled);
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* S) {
    Watch(S);
    FSettle->start();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, FSettle, qOverload<>(&QTimer::start));
  for (QScreen* S : QGuiApplication::screens())
    Watch(S);
}

void TScreenWatcher::Watch(QScreen* Screen)
{
  // Qt drops this connection when the screen object is destroyed, so a removed screen needs no
  // clean-up.
  connect(Screen, &QScreen::geometryChanged, FSettle, qOverload<>(&QTimer::start));
}

void TScreenWatcher::Settled()
{
  const TDeskSize Now = CurrentSize();
  // No screen at all (a monitor switched off on its own) is no size to compose for.
  if (Now.Width <= 0 || Now.Height <= 0 || (Now.Width == FSize.Width && Now.Height == FSize.Height))
    return;
  FSize = Now;
  FSizeChanged();
}
