#pragma once
// Notices when the virtual desktop takes another size (a monitor plugged in or removed, another
// screen mode) and reports it once the size has settled, so that the picture is composed again
// for the new size instead of being cropped or tiled by the desktop.

#include "platform/Platform.h"

#include <QObject>
#include <functional>

class QScreen;
class QTimer;

class TScreenWatcher : public QObject {
  Q_OBJECT
public:
  // SizeChanged runs on the main thread, once per settled change of size.
  TScreenWatcher(std::function<void()> SizeChanged, QObject* Parent);
  // How long the screens must stay quiet before their size counts; mode switches and hot plugs
  // come as several signals in a row.
  static constexpr int SettleMs = 1000;

private:
  void Watch(QScreen* Screen);
  void Settled();

  std::function<void()> FSizeChanged;
  QTimer* FSettle = nullptr;
  TDeskSize FSize;
};
