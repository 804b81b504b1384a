#pragma once
// The one-copy-per-user test. The first copy listens on a local socket named after the instance
// caption and the user, in the user's runtime folder; a later copy connects, sends the notice
// code 70, waits for the answer and ends. The running copy hands the code on as UM_NOTICE to
// MainForm(). A copy of another user is never reached, and what a crashed copy left behind does
// not block the next start.
//
//   TSingleInstance Instance;
//   if (Instance.NotifyRunningInstance()) return 0; // told the running copy
//   ... // this process is the running copy while Instance lives

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

class TSingleInstance : public QObject {
  Q_OBJECT
public:
  explicit TSingleInstance(QObject* Parent = nullptr);
  ~TSingleInstance() override;

  // True when another copy of this user runs (it has been told); false when this process has
  // become the running copy (or could not listen, in which case it runs on alone).
  bool NotifyRunningInstance();
  bool Listening() const;

  // The server's full name (a socket path on Unix, a pipe name on Windows).
  static QString ServerName();

private:
  bool TellRunningCopy();
  bool StartServer();
  void AcceptConnection();

  std::unique_ptr<QLockFile> FLock;
  QLocalServer* FServer = nullptr; // child
};
