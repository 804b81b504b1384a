#pragma once
// Notifications through the freedesktop Desktop Notifications service
// (org.freedesktop.Notifications on the session bus), sent asynchronously.

#include "platform/Platform.h"

#include <QObject>

class TDesktopNotifier : public QObject, public IDesktopNotifier {
  Q_OBJECT
public:
  void Notify(const std::string& Title, const std::string& Text, TKind Kind,
              std::function<void(const std::string& Reason)> Failed) override;
};
