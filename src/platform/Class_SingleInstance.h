#pragma once
// The one-copy-per-user test. The first copy listens on a local socket named after the instance
// caption and the user, in the user's runtime folder; a later copy connects, sends the message
// "another copy was started", waits for the answer and ends. The running copy calls its
// OnAnotherCopy. A copy of another user is never reached, and what a crashed copy left behind
// does not block the next start.
//
//   TSingleInstance Instance(Caption, [] { ... });
//   if (Instance.NotifyRunningInstance()) return 0; // told the running copy
//   ... // this process is the running copy while Instance lives

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

class TSingleInstance : public QObject {
  Q_OBJECT
public:
  TSingleInstance(const QString& Caption, std::function<void()> OnAnotherCopy,
                  QObject* Parent = nullptr);
  ~TSingleInstance() override;

  // True when another copy of this user runs (it has been told); false when this process has
  // become the running copy (or could not listen, in which case it runs on alone).
  bool NotifyRunningInstance();
  bool Listening() const;

  // The server's full name (a socket path on Unix, a pipe name on Windows).
  static QString ServerName(const QString& Caption);

private:
  bool TellRunningCopy();
  bool StartServer();
  void AcceptConnection();

  QString FCaption;
  std::function<void()> FOnAnotherCopy;
  std::unique_ptr<QLockFile> FLock;
  QLocalServer* FServer = nullptr; // child
};
