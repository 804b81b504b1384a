#include "platform/Class_SingleInstance.h"

#include "platform/InstanceAccess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtEndian>

namespace {
// The messages of the channel: a 32-bit code (big-endian), for a command followed by the length
// of its word (one byte) and the word. "Another copy was started" is what earlier versions sent.
constexpr qint32 AnotherCopyStarted = 70;
constexpr qint32 CommandMessage = 71;
constexpr qsizetype CodeSize = sizeof(qint32);
// The answer: one byte.
constexpr char AnswerDone = 1;
constexpr char AnswerRefused = 0;
constexpr int ConnectWaitMs = 5000; // the running copy may still be coming up
constexpr int AnswerWaitMs = 10000;
// Connections served at once; more are closed as they come, so a flood cannot take every file
// descriptor (Qt closes a server whose accept fails for want of one).
constexpr int MaxConnections = 32;
// How often the server is checked to be listening, and made to listen again if it was closed.
constexpr int ListenCheckMs = 1000;

QByteArray CodeBytes(qint32 Code)
{
  QByteArray Bytes(CodeSize, '\0');
  qToBigEndian(Code, Bytes.data());
  return Bytes;
}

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

// The user's own folder of the channel; empty when there is none, or when its name would not
// come back the same through Qt's file names (a byte that is not text in the locale).
QString RuntimeFolder()
{
  const std::string Folder = InstanceFolder(ToLocal(QDir::tempPath()));
  const QString Name = FromLocal(Folder);
  return ToLocal(Name) == Folder ? Name : QString();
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
                                 TCommandHandler OnCommand, QObject* Parent)
    : QObject(Parent), FCaption(Caption), FFolder(RuntimeFolder()),
      FOnAnotherCopy(std::move(OnAnotherCopy)), FOnCommand(std::move(OnCommand))
{
}

TSingleInstance::~TSingleInstance() = default;

namespace {
QString ServerIn(const QString& Folder, const QString& Caption)
{
  if (Folder.isEmpty())
    return {};
  return FromLocal(InstanceServerName(ToLocal(Folder), ToLocal(BaseName(Caption))));
}
} // namespace

QString TSingleInstance::ServerName(const QString& Caption)
{
  return ServerIn(RuntimeFolder(), Caption);
}

bool TSingleInstance::Listening() const
{
  return FServer && FServer->isListening();
}

void TSingleInstance::StopListening()
{
  if (FListenCheck)
    FListenCheck->stop();
  if (FServer)
    FServer->close();
}

std::unique_ptr<QLockFile> TSingleInstance::TakeLock()
{
  return std::move(FLock);
}

QString TSingleInstance::LockPath() const
{
  if (FFolder.isEmpty())
    return {};
  return FFolder + QLatin1Char('/') + BaseName(FCaption) + QStringLiteral(".lock");
}

bool TSingleInstance::IsCommandWord(const QString& Word)
{
  if (Word.isEmpty() || Word.size() > MaxCommandLength)
    return false;
  for (const QChar C : Word)
    if (C < QLatin1Char('a') || C > QLatin1Char('z'))
      return false;
  return true;
}

bool TSingleInstance::NotifyRunningInstance()
{
  FBlocked = false;
  if (Listening())
    return false;
  const QString Path = LockPath();
  if (Path.isEmpty()) {
    FBlocked = true; // no folder of the user's own: neither a lock nor a channel
    return true;
  }
  // The lock decides which copy listens, so two copies started together cannot both win; a
  // lock whose owner died is taken over.
  FLock = std::make_unique<QLockFile>(Path);
  FLock->setStaleLockTime(0);
  if (FLock->tryLock(0)) {
    // A running copy whose lock was deleted still answers on its socket: it is told, not
    // joined by a second running copy.
    if (TellRunningCopy(CodeBytes(AnotherCopyStarted), 0) != -1) {
      FLock.reset();
      return true;
    }
    StartServer();
    return false;
  }
  if (FLock->error() == QLockFile::LockFailedError) {
    if (TellRunningCopy(CodeBytes(AnotherCopyStarted), ConnectWaitMs) != -1) {
      FLock.reset();
      return true;
    }
    // Held, and yet no copy answers for it: taken over.
    QFile::remove(Path);
    if (FLock->tryLock(0)) {
      StartServer();
      return false;
    }
  }
  FLock.reset();
  FBlocked = true;
  return true;
}

TSingleInstance::TCommandResult TSingleInstance::SendCommand(const QString& Command)
{
  if (!IsCommandWord(Command))
    return crRefused;
  const QString Path = LockPath();
  if (Path.isEmpty())
    return crNoCopy;
  bool LockFree = false;
  {
    // A free lock means no copy is starting up, so the socket is not waited for; it is given
    // back at once, so this process never becomes the running copy.
    QLockFile Lock(Path);
    Lock.setStaleLockTime(0);
    LockFree = Lock.tryLock(0);
    if (LockFree)
      Lock.unlock();
  }
  const QByteArray Word = Command.toLatin1();
  const int Answer = TellRunningCopy(CodeBytes(CommandMessage) + char(Word.size()) + Word,
                                     LockFree ? 0 : ConnectWaitMs);
  if (Answer == -1)
    return crNoCopy;
  if (Answer < 0)
    return crNoAnswer;
  return Answer == AnswerDone ? crDone : crRefused;
}

bool TSingleInstance::WaitUntilNoCopyRuns(int TimeoutMs)
{
  const QString Path = LockPath();
  if (Path.isEmpty())
    return true;
  const QDeadlineTimer Deadline(TimeoutMs);
  for (;;) {
    QLockFile Lock(Path);
    Lock.setStaleLockTime(0);
    if (Lock.tryLock(0)) {
      Lock.unlock();
      return true;
    }
    if (Lock.error() != QLockFile::LockFailedError)
      return true;
    if (Deadline.hasExpired())
      return false;
    QThread::msleep(50);
  }
}

int TSingleInstance::TellRunningCopy(const QByteArray& Message, int ConnectWait)
{
  const QString Name = ServerIn(FFolder, FCaption);
  if (Name.isEmpty())
    return -1;
  QLocalSocket Socket;
  const QDeadlineTimer Deadline(ConnectWait);
  for (;;) {
    if (SocketIsThisUsers(Name)) {
      Socket.connectToServer(Name);
      if (Socket.waitForConnected(int(qMax<qint64>(Deadline.remainingTime(), 1))))
        break;
    }
    if (Deadline.hasExpired())
      return -1;
    QThread::msleep(50);
  }
  if (!PeerIsThisUser(Socket.socketDescriptor()))
    return -1;
  Socket.write(Message);
  Socket.waitForBytesWritten(AnswerWaitMs);
  if (Socket.bytesAvailable() < 1 && !Socket.waitForReadyRead(AnswerWaitMs))
    return -2;
  char Answer = 0;
  if (Socket.read(&Answer, 1) != 1)
    return -2;
  return Answer;
}

bool TSingleInstance::StartServer()
{
  const QString Name = ServerIn(FFolder, FCaption);
  // A socket left by a crashed copy would make listening fail; the lock says it is stale.
  QLocalServer::removeServer(Name);
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::AcceptConnection);
  FListenCheck = new QTimer(this);
  connect(FListenCheck, &QTimer::timeout, this, [this, Name] {
    // A deleted lock is made again, so that the next start finds this copy by it.
    if (FLock && !QFileInfo::exists(FLock->fileName())) {
      FLock->unlock();
      FLock->tryLock(0);
    }
    if (FServer->isListening())
      return;
    // Closed by Qt after a failed accept: the channel comes back once descriptors are free.
    QLocalServer::removeServer(Name);
    FServer->listen(Name);
  });
  FListenCheck->start(ListenCheckMs);
  return FServer->listen(Name);
}

void TSingleInstance::AcceptConnection()
{
  while (QLocalSocket* Socket = FServer->nextPendingConnection()) {
    connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
    if (FConnections >= MaxConnections || !PeerIsThisUser(Socket->socketDescriptor())) {
      Socket->abort();
      continue;
    }
    ++FConnections;
    connect(Socket, &QObject::destroyed, this, [this] { --FConnections; });
    // A peer that never completes its message is dropped. The timer is the socket's child, so
    // it goes with the socket, and it is stopped once the message is complete.
    auto* Expiry = new QTimer(Socket);
    Expiry->setObjectName(QStringLiteral("Expiry"));
    Expiry->setSingleShot(true);
    connect(Expiry, &QTimer::timeout, Socket, &QLocalSocket::abort);
    Expiry->start(AnswerWaitMs);
    connect(Socket, &QLocalSocket::readyRead, Socket, [this, Socket] { ReadMessage(Socket); });
  }
}

void TSingleInstance::ReadMessage(QLocalSocket* Socket)
{
  if (Socket->bytesAvailable() < CodeSize)
    return;
  const QByteArray Head = Socket->peek(CodeSize + 1);
  const qint32 Code = qFromBigEndian<qint32>(Head.constData());
  QString Word;
  if (Code == AnotherCopyStarted) {
    Socket->read(CodeSize);
  } else if (Code == CommandMessage) {
    if (Head.size() < CodeSize + 1)
      return;
    const int Length = quint8(Head.at(CodeSize));
    if (Length >= 1 && Length <= MaxCommandLength) {
      if (Socket->bytesAvailable() < CodeSize + 1 + Length)
        return;
      Socket->read(CodeSize + 1);
      Word = QString::fromLatin1(Socket->read(Length));
    }
  }
  // The message is complete (or refused): nothing more is read and nothing expires now.
  disconnect(Socket, &QLocalSocket::readyRead, nullptr, nullptr);
  if (auto* Expiry = Socket->findChild<QTimer*>(QStringLiteral("Expiry")))
    Expiry->stop();
  const bool Known = Code == AnotherCopyStarted || IsCommandWord(Word);
  if (!Known) {
    // Anything else (another code, a bad length, other letters) is refused, never handed on.
    Answer(Socket, AnswerRefused);
    return;
  }
  // The handler runs from the event loop, not from inside the socket's signal: it may wait on a
  // question in a loop of its own, during which the peer may give up and the socket be freed.
  QMetaObject::invokeMethod(
      this,
      [this, Guard = QPointer<QLocalSocket>(Socket), Code, Word] { RunMessage(Guard, Code, Word); },
      Qt::QueuedConnection);
}

void TSingleInstance::RunMessage(const QPointer<QLocalSocket>& Socket, int Code,
                                 const QString& Word)
{
  char Reply = AnswerRefused;
  if (Code == AnotherCopyStarted) {
    if (FOnAnotherCopy)
      FOnAnotherCopy();
    Reply = AnswerDone;
  } else if (FOnCommand && FOnCommand(Word)) {
    Reply = AnswerDone; // the handler says whether it is a word it takes
  }
  if (Socket)
    Answer(Socket, Reply);
}

void TSingleInstance::Answer(QLocalSocket* Socket, char Reply)
{
  if (Socket->state() != QLocalSocket::ConnectedState)
    return; // the peer gave up waiting; its socket is freed on its own
  Socket->write(&Reply, 1);
  Socket->flush();
  Socket->disconnectFromServer();
}
