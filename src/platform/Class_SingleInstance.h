#pragma once
// The one-copy-per-user test. The first copy listens on a local socket named after the instance
// caption and the user, in the user's runtime folder; a later copy connects, sends the message
// "another copy was started", waits for the answer and ends. The running copy calls its
// OnAnotherCopy. A copy of another user is never reached, and what a crashed copy left behind
// does not block the next start.
//
// A command process (wendelo --change, ...) sends a command word instead and never becomes the
// running copy. A word is 1 to MaxCommandLength letters a-z; the running copy hands it to its
// OnCommand, which runs it and says whether it was one it takes, and answers only then. Anything
// else is refused without reaching OnCommand.
//
//   TSingleInstance Instance(Caption, [] { ... }, [](const QString& Word) { ...; return true; });
//   if (Instance.NotifyRunningInstance()) return 0; // told the running copy
//   ... // this process is the running copy while Instance lives
//
//   TSingleInstance Sender(Caption, {});
//   switch (Sender.SendCommand("change")) { ... }

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QTimer;

class TSingleInstance : public QObject {
  Q_OBJECT
public:
  using TCommandHandler = std::function<bool(const QString& Command)>;
  enum TCommandResult {
    crDone,     // the running copy ran the command
    crRefused,  // the running copy does not take it (or the word is no command word)
    crNoCopy,   // no copy of this user runs
    crNoAnswer, // a copy runs but gave no answer in time (it may be waiting for a question)
  };
  static constexpr int MaxCommandLength = 16;

  TSingleInstance(const QString& Caption, std::function<void()> OnAnotherCopy,
                  TCommandHandler OnCommand = {}, QObject* Parent = nullptr);
  ~TSingleInstance() override;

  // True when another copy of this user runs (it has been told), or when this process may not
  // run (Blocked); false when this process has become the running copy (or could not listen,
  // in which case it runs on alone).
  bool NotifyRunningInstance();
  // After NotifyRunningInstance: no copy could be reached and the lock could not be taken (or
  // the user has no folder of their own for it). The process must not run, nor save.
  bool Blocked() const { return FBlocked; }
  bool Listening() const;
  // Stops taking messages; the lock stays until this object ends (the running copy keeps it
  // until its settings are saved).
  void StopListening();
  // Hands the lock over, so that it can outlive this object: the running copy gives it back
  // only at its very end, after the application object, since "wendelo --quit" waits for it.
  std::unique_ptr<QLockFile> TakeLock();

  // Sends Command to the running copy and waits until it has run it; never starts listening.
  TCommandResult SendCommand(const QString& Command);
  // Waits up to TimeoutMs until no copy of this user runs (its lock is free). True when none runs.
  bool WaitUntilNoCopyRuns(int TimeoutMs);
  // Word is 1 to MaxCommandLength letters a-z.
  static bool IsCommandWord(const QString& Word);

  // The server's full name (a socket path on Unix, a pipe name on Windows).
  static QString ServerName(const QString& Caption);

private:
  QString LockPath() const;
  // Sends Message to the running copy: its one-byte answer; -1 when no copy could be reached
  // (its socket waited for up to ConnectWait ms), -2 when the one reached did not answer in
  // time.
  int TellRunningCopy(const QByteArray& Message, int ConnectWait);
  bool StartServer();
  void AcceptConnection();
  void ReadMessage(QLocalSocket* Socket);
  void RunMessage(const QPointer<QLocalSocket>& Socket, int Code, const QString& Word);
  static void Answer(QLocalSocket* Socket, char Reply);

  QString FCaption;
  QString FFolder; // the user's own folder of the lock and the socket, found once; may be empty
  std::function<void()> FOnAnotherCopy;
  TCommandHandler FOnCommand;
  std::unique_ptr<QLockFile> FLock;
  QLocalServer* FServer = nullptr; // child
  QTimer* FListenCheck = nullptr;  // child
  int FConnections = 0;            // accepted and not yet freed
  bool FBlocked = false;
};
