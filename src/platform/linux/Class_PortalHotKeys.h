#pragma once
// Global hot keys on Wayland through the desktop portal's GlobalShortcuts interface, where the
// session offers it; elsewhere every key is refused. The portal binds a whole set of shortcuts
// per session, so a changed set is bound in a fresh session; keys whose triggers did not change
// are kept without asking the portal (and the user) again.
//
// The portal may take long to answer (it can ask the user first) or never answer at all, so the
// binding runs on a thread of its own: Register accepts a key at once and a key the portal then
// does not bind is reported through the refused handler.

#include "platform/Class_HotKeyIds.h"
#include "platform/Platform.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <map>

class TPortalBinder;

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
  void SetRefusedHandler(std::function<void(int Id)> Handler) override;

  // The portal's trigger text for a key ("CTRL+ALT+F10"); empty for an unknown key.
  static QString TriggerOf(unsigned Modifiers, unsigned VirtualKey);
  // No binding is running or waiting to run.
  bool Settled() const { return !FBinding && !FBindQueued; }

signals:
  void BindingEnded();

private:
  friend class TPortalBinder;
  void QueueBind();
  void StartBind();
  void BindEnded(int Available, const QString& Session, const std::map<int, QString>& Bound);
  void Activated(const QString& Session, int Id);

  THotKeyIds FIds;
  std::function<void(int Id)> FPressed;
  std::function<void(int Id)> FRefused;
  QString FSession;               // the current portal session's object path
  std::map<int, QString> FBound;  // what the current session holds: Id -> trigger
  std::map<int, QString> FActive; // the keys the program has registered
  std::map<int, QString> FAsked;  // what the running binding asked for
  int FAvailable = -1;            // unknown, 0 no, 1 yes
  bool FBinding = false;
  bool FBindQueued = false;
  QThread FThread;
  TPortalBinder* FBinder = nullptr; // lives on FThread; deleted when it has ended
};
