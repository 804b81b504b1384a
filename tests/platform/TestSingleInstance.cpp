// Two (and more) real processes of a stand-in program: the second copy tells the first and
// ends with code 0, the first receives notice 70, a crashed copy's leftovers do not block the
// next start, a stranger's message is not handed on, and another user's copy is never reached.
// A command process hands its word to the running copy and learns whether it ran; with no copy
// running it says so and leaves nothing behind; anything but a command word is refused unread;
// a copy too busy to answer in time is not taken for none.

#include "core/Common.h"
#include "platform/Class_SingleInstance.h"

#include <QLocalSocket>
#include <QSysInfo>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {
class TPeer {
public:
  explicit TPeer(const QStringList& Prefix = {}, const QStringList& Arguments = {})
  {
    QStringList Args = Prefix;
    Args << QStringLiteral(INSTANCE_PEER) << Arguments;
    P.setProcessChannelMode(QProcess::SeparateChannels);
    P.start(Args.takeFirst(), Args);
  }
  ~TPeer()
  {
    if (P.state() != QProcess::NotRunning) {
      P.closeWriteChannel();
      if (!P.waitForFinished(10000))
        P.kill();
      P.waitForFinished(10000);
    }
  }
  TPeer(const TPeer&) = delete;
  TPeer& operator=(const TPeer&) = delete;

  // The whole output so far, once it holds Text (empty when it never comes).
  QString WaitFor(const QString& Text)
  {
    for (int I = 0; I < 300 && !Out.contains(Text); ++I) {
      P.waitForReadyRead(100);
      Out += QString::fromUtf8(P.readAllStandardOutput());
    }
    return Out.contains(Text) ? Out : QString();
  }

  QProcess P;
  QString Out;
};

bool FinishedWith(TPeer& Peer, const QString& Text, int Code = 0)
{
  return Peer.P.waitForFinished(30000) && Peer.P.exitStatus() == QProcess::NormalExit &&
         Peer.P.exitCode() == Code && Peer.WaitFor(Text).contains(Text);
}

// A command process: "--send Word".
QStringList Send(const QString& Word)
{
  return {QStringLiteral("--send"), Word};
}

// A raw message on the channel, as a stranger would write it: its one-byte answer (-1: none).
int RawAnswer(const QByteArray& Message)
{
  QLocalSocket Socket;
  Socket.connectToServer(TSingleInstance::ServerName(QString::fromLatin1(InstanceCaption)));
  if (!Socket.waitForConnected(10000))
    return -1;
  Socket.write(Message);
  if (!Socket.waitForReadyRead(15000))
    return -1;
  return Socket.read(1).at(0);
}

// How many sockets the process holds open.
int OpenSockets(qint64 Pid)
{
  const QDir Fds(QStringLiteral("/proc/%1/fd").arg(Pid));
  int Sockets = 0;
  for (const QFileInfo& Fd : Fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
    Sockets += Fd.symLinkTarget().contains(QLatin1String("socket:[")) ? 1 : 0;
  return Sockets;
}

QByteArray CommandBytes(const QByteArray& Word, int Length)
{
  return QByteArray::fromHex("00000047") + char(Length) + Word;
}
} // namespace

class TestSingleInstance : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void secondCopyTellsTheFirst();
  void crashedCopyDoesNotBlock();
  void strangersMessageIsNotHandedOn();
  void otherUserIsNeverReached();
  void commandRunsInTheRunningCopy();
  void unknownWordIsRefused();
  void onlyCommandWordsAreHandedOn();
  void commandWithNoCopyLeavesNothing();
  void quitWaitsForTheEnd();
  void busyCopyIsNotTakenForNone();
  void handlerOutlivingItsSenderIsSafe();
  void noSharedFolderIsUsed();
  void deletedLockDoesNotMakeASecondCopy();
  void lockThatNoCopyAnswersForIsTakenOver();
  void floodLeavesTheChannelWorking_data();
  void floodLeavesTheChannelWorking();

private:
  QTemporaryDir Runtime;
};

void TestSingleInstance::initTestCase()
{
  QVERIFY(QFile::setPermissions(Runtime.path(),
                                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  qputenv("XDG_RUNTIME_DIR", Runtime.path().toLocal8Bit());
  QVERIFY(
      TSingleInstance::ServerName(QString::fromLatin1(InstanceCaption)).startsWith(Runtime.path()));
}

void TestSingleInstance::secondCopyTellsTheFirst()
{
  TPeer First;
  QVERIFY(!First.WaitFor("primary").isEmpty());
  for (int I = 0; I < 2; ++I) {
    TPeer Second;
    QVERIFY(FinishedWith(Second, "second"));
    QVERIFY(!Second.Out.contains("notice"));
  }
  QVERIFY(!First.WaitFor("notice 70\nnotice 70\n").isEmpty());
}

void TestSingleInstance::crashedCopyDoesNotBlock()
{
  {
    TPeer Crashed;
    QVERIFY(!Crashed.WaitFor("primary").isEmpty());
    Crashed.P.kill(); // SIGKILL: the socket and the lock file stay behind
    QVERIFY(Crashed.P.waitForFinished(10000));
  }
  TPeer Next;
  QVERIFY(!Next.WaitFor("primary").isEmpty());
  TPeer Second;
  QVERIFY(FinishedWith(Second, "second"));
  QVERIFY(!Next.WaitFor("notice 70").isEmpty());
}

void TestSingleInstance::strangersMessageIsNotHandedOn()
{
  TPeer First;
  QVERIFY(!First.WaitFor("primary").isEmpty());
  QLocalSocket Socket;
  Socket.connectToServer(TSingleInstance::ServerName(QString::fromLatin1(InstanceCaption)));
  QVERIFY(Socket.waitForConnected(10000));
  QDataStream Out(&Socket);
  Out << qint32(20);
  QVERIFY(Socket.waitForReadyRead(10000)); // answered, not handed on
  Socket.abort();
  TPeer Second;
  QVERIFY(FinishedWith(Second, "second"));
  QCOMPARE(First.WaitFor("notice 70"), QStringLiteral("primary\nnotice 70\n"));
}

void TestSingleInstance::otherUserIsNeverReached()
{
  const QString SetPriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (getuid() != 0 || SetPriv.isEmpty())
    QSKIP("starting a copy as another user needs root and setpriv");
  // The build may sit in a folder that the other user cannot enter.
  const QStringList AsNobody{"--reuid=65534", "--regid=65534", "--clear-groups"};
  if (QProcess::execute(SetPriv, AsNobody + QStringList{"test", "-x", INSTANCE_PEER}) != 0)
    QSKIP("the other user cannot run the test program from this folder");
  TPeer Mine;
  QVERIFY(!Mine.WaitFor("primary").isEmpty());
  // The same runtime folder (not the other user's own, so not used), another user with a home of
  // its own: its copy runs as its own first copy, in its own folder.
  QTemporaryDir Home;
  QCOMPARE(::chown(Home.path().toLocal8Bit().constData(), 65534, 65534), 0);
  TPeer Stranger(QStringList{SetPriv} + AsNobody +
                 QStringList{QStringLiteral("env"), QStringLiteral("HOME=") + Home.path()});
  const QString Said = Stranger.WaitFor("\n");
  QCOMPARE(Said, QStringLiteral("primary\n"));
  TPeer Second;
  QVERIFY(FinishedWith(Second, "second"));
  QCOMPARE(Mine.WaitFor("notice 70"), QStringLiteral("primary\nnotice 70\n"));
}

void TestSingleInstance::commandRunsInTheRunningCopy()
{
  TPeer First;
  QVERIFY(!First.WaitFor("primary").isEmpty());
  for (const char* Word : {"change", "pause", "resume", "settings"}) {
    TPeer Sender({}, Send(QString::fromLatin1(Word)));
    QVERIFY2(FinishedWith(Sender, "done"), Word);
    QVERIFY(!First.WaitFor(QStringLiteral("command %1\n").arg(Word)).isEmpty());
  }
  // The plain second start still gives notice 70, and only that.
  TPeer Second;
  QVERIFY(FinishedWith(Second, "second"));
  QCOMPARE(First.WaitFor("notice 70"),
           QStringLiteral("primary\ncommand change\ncommand pause\ncommand resume\n"
                          "command settings\nnotice 70\n"));
}

void TestSingleInstance::unknownWordIsRefused()
{
  TPeer First;
  QVERIFY(!First.WaitFor("primary").isEmpty());
  // A command word the running copy does not take: it sees it, refuses it.
  TPeer Sender({}, Send(QStringLiteral("bogus")));
  QVERIFY(FinishedWith(Sender, "refused", 1));
  QVERIFY(!First.WaitFor("command bogus\n").isEmpty());
  // No command word at all: refused before anything is sent.
  TPeer Bad({}, Send(QStringLiteral("Change!")));
  QVERIFY(FinishedWith(Bad, "refused", 1));
  TPeer Long({}, Send(QStringLiteral("abcdefghijklmnopq")));
  QVERIFY(FinishedWith(Long, "refused", 1));
  TPeer Second;
  QVERIFY(FinishedWith(Second, "second"));
  QCOMPARE(First.WaitFor("notice 70"), QStringLiteral("primary\ncommand bogus\nnotice 70\n"));
}

void TestSingleInstance::onlyCommandWordsAreHandedOn()
{
  TPeer First;
  QVERIFY(!First.WaitFor("primary").isEmpty());
  QCOMPARE(RawAnswer(CommandBytes("change", 6)), 1);
  QVERIFY(!First.WaitFor("command change\n").isEmpty());
  // Refused unread: other letters, a zero or too long length, an unknown code.
  QCOMPARE(RawAnswer(CommandBytes("Change", 6)), 0);
  QCOMPARE(RawAnswer(CommandBytes("ch ng", 5)), 0);
  QCOMPARE(RawAnswer(CommandBytes("", 0)), 0);
  QCOMPARE(RawAnswer(CommandBytes(QByteArray(200, 'a'), 200)), 0);
  QCOMPARE(RawAnswer(QByteArray::fromHex("00000048") + "change"), 0);
  // A message cut short is answered by no one, and the channel still works after it.
  {
    QLocalSocket Socket;
    Socket.connectToServer(TSingleInstance::ServerName(QString::fromLatin1(InstanceCaption)));
    QVERIFY(Socket.waitForConnected(10000));
    Socket.write(CommandBytes("cha", 6));
    QVERIFY(!Socket.waitForReadyRead(500));
    Socket.abort();
  }
  TPeer Second;
  QVERIFY(FinishedWith(Second, "second"));
  QCOMPARE(First.WaitFor("notice 70"), QStringLiteral("primary\ncommand change\nnotice 70\n"));
}

void TestSingleInstance::commandWithNoCopyLeavesNothing()
{
  for (int I = 0; I < 2; ++I) {
    TPeer Sender({}, Send(QStringLiteral("change")));
    QVERIFY(FinishedWith(Sender, "nocopy", 3));
  }
  // The command process did not become the running copy: the next start does.
  TPeer Next;
  QVERIFY(!Next.WaitFor("primary").isEmpty());
  TPeer Sender({}, Send(QStringLiteral("change")));
  QVERIFY(FinishedWith(Sender, "done"));
  // After a crash, too, the leftovers do not pass for a running copy.
  Next.P.kill();
  QVERIFY(Next.P.waitForFinished(10000));
  TPeer Late({}, Send(QStringLiteral("change")));
  QVERIFY(FinishedWith(Late, "nocopy", 3));
}

void TestSingleInstance::quitWaitsForTheEnd()
{
  TPeer First;
  QVERIFY(!First.WaitFor("primary").isEmpty());
  TPeer Sender({}, Send(QStringLiteral("quit")));
  QVERIFY(FinishedWith(Sender, "done\nended\n"));
  QVERIFY(First.P.waitForFinished(10000));
  QCOMPARE(First.P.exitCode(), 0);
  QVERIFY(First.WaitFor("command quit\n").endsWith("command quit\n"));
  TPeer Next;
  QVERIFY(!Next.WaitFor("primary").isEmpty());
}

void TestSingleInstance::busyCopyIsNotTakenForNone()
{
  TPeer First;
  QVERIFY(!First.WaitFor("primary").isEmpty());
  TPeer Sender({}, Send(QStringLiteral("stall")));
  QVERIFY(FinishedWith(Sender, "noanswer", 4));
  // Once it is free again, it answers as before.
  QVERIFY(!First.WaitFor("command stall\n").isEmpty());
  TPeer Next({}, Send(QStringLiteral("change")));
  QVERIFY(FinishedWith(Next, "done"));
}

// A handler that waits in an event loop of its own past the sender's wait, once for a sender that
// gives up and once for one that hangs up at once: the running copy neither crashes (under ASan:
// no use of a freed socket) nor keeps the connection, and answers the next command.
void TestSingleInstance::handlerOutlivingItsSenderIsSafe()
{
  TPeer First;
  QVERIFY(!First.WaitFor("primary").isEmpty());
  const int Idle = OpenSockets(First.P.processId());
  TPeer Sender({}, Send(QStringLiteral("linger")));
  QVERIFY(FinishedWith(Sender, "noanswer", 4));
  {
    QLocalSocket Socket;
    Socket.connectToServer(TSingleInstance::ServerName(QString::fromLatin1(InstanceCaption)));
    QVERIFY(Socket.waitForConnected(10000));
    Socket.write(CommandBytes("linger", 6));
    QVERIFY(Socket.waitForBytesWritten(10000));
    Socket.abort();
  }
  QVERIFY(!First.WaitFor("command linger\ncommand linger\n").isEmpty());
  TPeer Next({}, Send(QStringLiteral("change")));
  QVERIFY(FinishedWith(Next, "done"));
  QCOMPARE(First.P.state(), QProcess::Running);
  // Every connection is closed again: the copy holds the sockets it held before.
  QTRY_COMPARE_WITH_TIMEOUT(OpenSockets(First.P.processId()), Idle, 5000);
}

// Without a runtime folder, the lock lives in the user's own cache folder, never in the shared
// temporary folder: a lock planted there by another user changes nothing, and a cache folder
// that is not the user's own stops the start with a word and status 5 (never a silent 0).
void TestSingleInstance::noSharedFolderIsUsed()
{
  if (getuid() != 0)
    QSKIP("planting files as another user needs root");
  const QByteArray Runtime = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray HomeBefore = qgetenv("HOME");
  QTemporaryDir Home;
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("HOME", Home.path().toLocal8Bit());
  qunsetenv("XDG_CACHE_HOME");
  const QString Planted =
      QDir::tempPath() +
      QStringLiteral("/Wendelo-%1-%2.lock").arg(QLatin1String(InstanceCaption)).arg(getuid());
  {
    QFile Lock(Planted);
    QVERIFY(Lock.open(QIODevice::WriteOnly));
    Lock.write("1\ninstance_peer\n" + QSysInfo::machineHostName().toLocal8Bit() + "\n");
  }
  QCOMPARE(::chown(Planted.toLocal8Bit().constData(), 65534, 65534), 0);
  // Qt's own stand-in for a runtime folder, made first by the other user as well.
  const QString QtRuntime = QDir::tempPath() + QStringLiteral("/runtime-") +
                            QString::fromLocal8Bit(::getpwuid(getuid())->pw_name);
  const bool MadeQtRuntime = QDir().mkdir(QtRuntime);
  if (MadeQtRuntime)
    QCOMPARE(::chown(QtRuntime.toLocal8Bit().constData(), 65534, 65534), 0);
  {
    TPeer First;
    QVERIFY(!First.WaitFor("primary").isEmpty());
    QVERIFY(QFileInfo(Home.filePath(QStringLiteral(".cache/Wendelo"))).isDir());
    TPeer Second;
    QVERIFY(FinishedWith(Second, "second"));
  }
  QFile::remove(Planted);
  if (MadeQtRuntime)
    QDir().rmdir(QtRuntime);
  // The cache folder made by another user.
  const QByteArray Cache = Home.filePath(QStringLiteral(".cache/Wendelo")).toLocal8Bit();
  QCOMPARE(::chown(Cache.constData(), 65534, 65534), 0);
  TPeer Blocked;
  QVERIFY(FinishedWith(Blocked, "blocked", 5));
  qputenv("XDG_RUNTIME_DIR", Runtime);
  qputenv("HOME", HomeBefore);
}

// A running copy whose lock file was deleted (a temp cleaner) is still told by a new start, which
// does not become a second running copy; the copy makes its lock again.
void TestSingleInstance::deletedLockDoesNotMakeASecondCopy()
{
  TPeer First;
  QVERIFY(!First.WaitFor("primary").isEmpty());
  const QString Lock =
      QFileInfo(TSingleInstance::ServerName(QString::fromLatin1(InstanceCaption))).filePath() +
      QStringLiteral(".lock");
  QVERIFY(QFile::remove(Lock));
  TPeer Second;
  QVERIFY(FinishedWith(Second, "second"));
  QVERIFY(!First.WaitFor("notice 70").isEmpty());
  TPeer Sender({}, Send(QStringLiteral("change")));
  QVERIFY(FinishedWith(Sender, "done"));
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(Lock), 3000);
}

// A lock held in the name of a live process that is no copy (a reused process id): after the
// wait for a copy to come up, the start takes it over.
void TestSingleInstance::lockThatNoCopyAnswersForIsTakenOver()
{
  const QString Lock =
      QFileInfo(TSingleInstance::ServerName(QString::fromLatin1(InstanceCaption))).filePath() +
      QStringLiteral(".lock");
  {
    QFile File(Lock);
    QVERIFY(File.open(QIODevice::WriteOnly));
    // This test process, alive, under its own name: Qt takes such a lock for a held one.
    File.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
               QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit() + "\n" +
               QSysInfo::machineHostName().toLocal8Bit() + "\n");
  }
  TPeer First;
  QVERIFY(!First.WaitFor("primary").isEmpty());
  TPeer Second;
  QVERIFY(FinishedWith(Second, "second"));
}

void TestSingleInstance::floodLeavesTheChannelWorking_data()
{
  QTest::addColumn<int>("Limit"); // the running copy's descriptor limit
  QTest::newRow("1024 descriptors") << 1024;
  QTest::newRow("too few for its connections") << 24;
}

// 2000 connections held open, as fast as they go: the copy keeps its descriptors (or, with too
// few, listens again once they are free), and a command works after the flood.
void TestSingleInstance::floodLeavesTheChannelWorking()
{
  QFETCH(int, Limit);
  TPeer First({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
               QStringLiteral("ulimit -n %1 && exec \"$0\"").arg(Limit)});
  QVERIFY(!First.WaitFor("primary").isEmpty());
  rlimit Files{};
  QCOMPARE(::getrlimit(RLIMIT_NOFILE, &Files), 0);
  Files.rlim_cur = std::min<rlim_t>(Files.rlim_max, 4096);
  QCOMPARE(::setrlimit(RLIMIT_NOFILE, &Files), 0);
  const QByteArray Path =
      TSingleInstance::ServerName(QString::fromLatin1(InstanceCaption)).toLocal8Bit();
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  std::memcpy(Address.sun_path, Path.constData(), size_t(Path.size()));
  std::vector<int> Flood;
  for (int I = 0; I < 2000; ++I) {
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    QVERIFY(Fd >= 0);
    Flood.push_back(Fd);
    // A full backlog: a moment for the copy to accept.
    for (int Try = 0; Try < 20; ++Try) {
      if (::connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0 ||
          errno != EAGAIN)
        break;
      ::usleep(1000);
    }
  }
  QVERIFY(OpenSockets(First.P.processId()) < Limit);
  for (const int Fd : Flood)
    ::close(Fd);
  bool Done = false;
  for (int Try = 0; Try < 20 && !Done; ++Try) {
    TPeer Sender({}, Send(QStringLiteral("change")));
    Done = FinishedWith(Sender, "done");
    if (!Done)
      QTest::qWait(250);
  }
  QVERIFY(Done);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
