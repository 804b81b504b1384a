// Two (and more) real processes of a stand-in program: the second copy tells the first and
// ends with code 0, the first receives notice 70, a crashed copy's leftovers do not block the
// next start, a stranger's message is not handed on, and another user's copy is never reached.

#include "core/Common.h"
#include "platform/Class_SingleInstance.h"

#include <QLocalSocket>
#include <QtTest>
#include <unistd.h>

namespace {
class TPeer {
public:
  explicit TPeer(const QStringList& Prefix = {})
  {
    QStringList Args = Prefix;
    Args << QStringLiteral(INSTANCE_PEER);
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

bool FinishedWith(TPeer& Peer, const QString& Text)
{
  return Peer.P.waitForFinished(30000) && Peer.P.exitStatus() == QProcess::NormalExit &&
         Peer.P.exitCode() == 0 && Peer.WaitFor(Text).contains(Text);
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
  // The same environment, another user: its copy must run as its own first copy.
  TPeer Stranger(QStringList{SetPriv} + AsNobody);
  const QString Said = Stranger.WaitFor("\n");
  QVERIFY2(Said == "primary\n" || Said == "alone\n", qPrintable(Said));
  TPeer Second;
  QVERIFY(FinishedWith(Second, "second"));
  QCOMPARE(Mine.WaitFor("notice 70"), QStringLiteral("primary\nnotice 70\n"));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
