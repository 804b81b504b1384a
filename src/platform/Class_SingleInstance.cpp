#include "platform/Class_SingleInstance.h"

#include "platform/InstanceAccess.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {
// The one message of the channel (its value is what earlier versions sent, too).
constexpr qint32 AnotherCopyStarted = 70;
constexpr int ConnectWaitMs = 5000; // the running copy may still be coming up
constexpr int AnswerWaitMs = 10000;

QString FromLocal(const std::string& S)
{
  return QFile::decodeName(QByteArray::fromStdString(S));
}

std::string ToLocal(const QString& S)
{
  return QFile::encodeName(S).toStdString();
}

QString BaseName(const QString& Caption)
{
  return QStringLiteral("Wendelo-%1-%2").arg(Caption, FromLocal(InstanceUserTag()));
}

QString RuntimeFolder()
{
  return FromLocal(
      InstanceFolder(ToLocal(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)),
                     ToLocal(QDir::tempPath())));
}

bool PeerIsThisUser(qintptr Descriptor)
{
  return InstancePeerIsThisUser(intptr_t(Descriptor));
}

bool SocketIsThisUsers(const QString& Name)
{
  return InstanceSocketIsThisUsers(ToLocal(Name));
}
} // namespace

TSingleInstance::TSingleInstance(const QString& Caption, std::function<void()> OnAnotherCopy,
                                 QObject* Parent)
    : QObject(Parent), FCaption(Caption), FOnAnotherCopy(std::move(OnAnotherCopy))
{
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ServerName(const QString& Caption)
{
  return FromLocal(InstanceServerName(ToLocal(RuntimeFolder()), ToLocal(BaseName(Caption))));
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
  FLock = std::make_unique<QLockFile>(RuntimeFolder() + QLatin1Char('/') + BaseName(FCaption) +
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
  const QString Name = ServerName(FCaption);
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
  Out << AnotherCopyStarted;
  Socket.waitForBytesWritten(AnswerWaitMs);
  return Socket.waitForReadyRead(AnswerWaitMs);
}

bool TSingleInstance::StartServer()
{
  const QString Name = ServerName(FCaption);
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
    connect(Socket, &QLocalSocket::readyRead, Socket, [this, Socket] {
      if (Socket->bytesAvailable() < qint64(sizeof(qint32)))
        return;
      QDataStream In(Socket);
      qint32 Code = 0;
      In >> Code;
      // Only this one message is taken from another copy.
      if (Code == AnotherCopyStarted && FOnAnotherCopy)
        FOnAnotherCopy();
      Socket->write("\1", 1);
      Socket->disconnectFromServer();
    });
  }
}
