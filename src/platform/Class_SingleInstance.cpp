#include "platform/Class_SingleInstance.h"

#include "core/Common.h"
#include "core/Messages.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
constexpr qint32 RunningNotice = 70;
constexpr int ConnectWaitMs = 5000; // the running copy may still be coming up
constexpr int AnswerWaitMs = 10000;

QString UserTag()
{
#ifdef Q_OS_UNIX
  return QString::number(getuid());
#else
  return QString::fromLocal8Bit(qgetenv("USERNAME"));
#endif
}

QString BaseName()
{
  return QStringLiteral("Wendelo-%1-%2").arg(QLatin1String(InstanceCaption), UserTag());
}

#ifdef Q_OS_UNIX
// The runtime folder only when it is this user's own and closed to others; otherwise the socket
// goes to the temporary folder, where its name carries the user id and its owner is checked.
QString RuntimeFolder()
{
  const QString Dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  struct stat St {};
  if (!Dir.isEmpty() && ::stat(QFile::encodeName(Dir).constData(), &St) == 0 &&
      St.st_uid == getuid() && (St.st_mode & 077) == 0)
    return Dir;
  return QDir::tempPath();
}

bool PeerIsThisUser(qintptr Descriptor)
{
  struct ucred Cred {};
  socklen_t Len = sizeof Cred;
  return ::getsockopt(int(Descriptor), SOL_SOCKET, SO_PEERCRED, &Cred, &Len) == 0 &&
         Cred.uid == getuid();
}

bool SocketIsThisUsers(const QString& Path)
{
  struct stat St {};
  return ::lstat(QFile::encodeName(Path).constData(), &St) == 0 && S_ISSOCK(St.st_mode) &&
         St.st_uid == getuid();
}
#else
QString RuntimeFolder()
{
  return QDir::tempPath();
}
bool PeerIsThisUser(qintptr)
{
  return true;
} // the pipe's access list admits only this user
bool SocketIsThisUsers(const QString&)
{
  return true;
}
#endif
} // namespace

TSingleInstance::TSingleInstance(QObject* Parent) : QObject(Parent) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ServerName()
{
#ifdef Q_OS_UNIX
  return RuntimeFolder() + QLatin1Char('/') + BaseName();
#else
  return BaseName();
#endif
}

bool TSingleInstance::Listening() const
{
  return FServer && FServer->isListening();
}

bool TSingleInstance::NotifyRunningInstance()
{
  if (Listening())
    return false;
  // The lock decides which copy listens, so two copies started together cannot both win; a
  // lock whose owner died is taken over.
  FLock = std::make_unique<QLockFile>(RuntimeFolder() + QLatin1Char('/') + BaseName() +
                                      QStringLiteral(".lock"));
  FLock->setStaleLockTime(0);
  if (FLock->tryLock(0)) {
    StartServer();
    return false;
  }
  if (FLock->error() != QLockFile::LockFailedError) {
    // The folder is unusable: run alone rather than refuse to start.
    FLock.reset();
    return false;
  }
  FLock.reset();
  TellRunningCopy();
  return true;
}

bool TSingleInstance::TellRunningCopy()
{
  const QString Name = ServerName();
  QLocalSocket Socket;
  const QDeadlineTimer Deadline(ConnectWaitMs);
  for (;;) {
    if (SocketIsThisUsers(Name)) {
      Socket.connectToServer(Name);
      if (Socket.waitForConnected(int(qMax<qint64>(Deadline.remainingTime(), 1))))
        break;
    }
    if (Deadline.hasExpired())
      return false;
    QThread::msleep(50);
  }
  if (!PeerIsThisUser(Socket.socketDescriptor()))
    return false;
  QDataStream Out(&Socket);
  Out << RunningNotice;
  Socket.waitForBytesWritten(AnswerWaitMs);
  return Socket.waitForReadyRead(AnswerWaitMs);
}

bool TSingleInstance::StartServer()
{
  const QString Name = ServerName();
  // A socket left by a crashed copy would make listening fail; the lock says it is stale.
  QLocalServer::removeServer(Name);
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::AcceptConnection);
  return FServer->listen(Name);
}

void TSingleInstance::AcceptConnection()
{
  while (QLocalSocket* Socket = FServer->nextPendingConnection()) {
    connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
    if (!PeerIsThisUser(Socket->socketDescriptor())) {
      Socket->abort();
      continue;
    }
    connect(Socket, &QLocalSocket::readyRead, Socket, [Socket] {
      if (Socket->bytesAvailable() < qint64(sizeof(qint32)))
        return;
      QDataStream In(Socket);
      qint32 Code = 0;
      In >> Code;
      // Only the running notice is taken from another copy.
      if (Code == RunningNotice)
        SendMessageTo(MainForm(), UM_NOTICE, RunningNotice, 0);
      Socket->write("\1", 1);
      Socket->disconnectFromServer();
    });
  }
}
