#pragma once
// Global hot keys on Wayland through the desktop portal's GlobalShortcuts interface, where the
// session offers it; elsewhere every key is refused. The portal binds a whole set of shortcuts
// per session, so a changed set is bound in a fresh session; keys whose triggers did not change
// are kept without asking the portal (and the user) again.

#include "platform/Class_HotKeyIds.h"
#include "platform/Platform.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <map>

class QDBusMessage;

class TPortalHotKeys : public QObject, public IGlobalHotKeys {
  Q_OBJECT
public:
  TPortalHotKeys();
  ~TPortalHotKeys() override;

  int AcquireId(const std::string& Name) override { return FIds.Acquire(Name); }
  void ReleaseId(int Id) override { FIds.Release(Id); }
  bool Register(int Id, unsigned Modifiers, unsigned VirtualKey) override;
  void Unregister(int Id) override { FActive.erase(Id); }
  void SetPressedHandler(std::function<void(int Id)> Handler) override;

  // The portal's trigger text for a key ("CTRL+ALT+F10"); empty for an unknown key.
  static QString TriggerOf(unsigned Modifiers, unsigned VirtualKey);

private slots:
  void Activated(const QDBusMessage& Signal);

private:
  bool Available();
  bool Rebind(const std::map<int, QString>& Wanted);
  void CloseSession();

  THotKeyIds FIds;
  std::function<void(int Id)> FHandler;
  QString FSession;               // the current portal session's object path
  std::map<int, QString> FBound;  // what the current session holds: Id -> trigger
  std::map<int, QString> FActive; // the keys the program has registered
  int FAvailable = -1;            // unknown, 0 no, 1 yes
  int FRequests = 0;              // makes request tokens unique
};
