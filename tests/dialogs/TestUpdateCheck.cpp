// The update check against a real HTTP server on the loopback interface, and the statistics.

#include "common/SharedObjects.h"
#include "core/Common.h"
#include "core/ProductLinks.h"
#include "core/ShellOpen.h"
#include "data/Class_Settings.h"
#include "dialogs/UpdateCheck.h"
#include "ui/CommonUi.h"
#include "ui/MessageBoxes.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>

namespace {
// Answers every request with one fixed body, or with nothing at all (Silent).
class TUpdateServer : public QTcpServer {
public:
  explicit TUpdateServer(QByteArray Body, bool Silent = false)
      : FBody(std::move(Body)), FSilent(Silent)
  {
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* S = nextPendingConnection()) {
        S->setParent(this);
        if (FSilent)
          continue;
        connect(S, &QTcpSocket::readyRead, S, [this, S] {
          if (!S->readAll().contains("\r\n\r\n"))
            return;
          S->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                   QByteArray::number(FBody.size()) + "\r\nConnection: close\r\n\r\n" + FBody);
          S->disconnectFromHost();
        });
      }
    });
  }
  std::string Url() const
  {
    return "http://127.0.0.1:" + std::to_string(serverPort()) + "/update.ini";
  }

private:
  QByteArray FBody;
  bool FSilent;
};

// A server that does not play fair, on a thread of its own so that it sends as fast as the
// loopback takes it: an endless chunked body, a body of 100 MB announced and sent, or a body cut
// short by closing the connection.
class THostileServer {
public:
  enum TKind { Endless, Huge, CutShort };
  explicit THostileServer(TKind Kind) : FKind(Kind)
  {
    FContext.moveToThread(&FThread);
    FThread.start();
    QMetaObject::invokeMethod(
        &FContext, [this] { Start(); }, Qt::BlockingQueuedConnection);
  }
  ~THostileServer()
  {
    QMetaObject::invokeMethod(
        &FContext, [this] { FServer.reset(); }, Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPort) + "/update.ini"; }
  qint64 Sent() const { return FSent.load(); }

private:
  void Start()
  {
    FServer = std::make_unique<QTcpServer>();
    FServer->listen(QHostAddress::LocalHost);
    FPort = FServer->serverPort();
    QObject::connect(FServer.get(), &QTcpServer::newConnection, FServer.get(), [this] {
      while (QTcpSocket* S = FServer->nextPendingConnection()) {
        S->setParent(FServer.get());
        QObject::connect(S, &QTcpSocket::readyRead, S, [this, S] {
          if (S->readAll().contains("\r\n\r\n"))
            Answer(S);
        });
      }
    });
  }
  void Answer(QTcpSocket* S)
  {
    const QByteArray Head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    if (FKind == CutShort) {
      S->write(Head + "Content-Length: 1000\r\n\r\n[Wendelo]\nversion=1.00\n");
      S->disconnectFromHost();
      return;
    }
    S->write(Head + (FKind == Endless ? QByteArray("Transfer-Encoding: chunked\r\n\r\n")
                                      : "Content-Length: 104857600\r\n\r\n"));
    // More whenever the last went out, a few chunks ahead, for as long as the client reads.
    const auto Feed = [this, S] {
      const QByteArray Chunk(64 * 1024, 'x');
      while (S->bytesToWrite() < 4 * Chunk.size() && FSent.load() < 104857600) {
        S->write(FKind == Endless ? "10000\r\n" + Chunk + "\r\n" : Chunk);
        FSent += Chunk.size();
      }
    };
    QObject::connect(S, &QTcpSocket::bytesWritten, S, Feed);
    Feed();
  }

  TKind FKind;
  QThread FThread;
  QObject FContext; // lives on the server's thread
  std::unique_ptr<QTcpServer> FServer;
  quint16 FPort = 0;
  std::atomic<qint64> FSent{0};
};

// The process's resident memory in KiB: now, or at its peak since ResetPeakMemory.
qint64 MemoryKiB(const char* Field)
{
  QFile Status(QStringLiteral("/proc/self/status"));
  if (!Status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& Line : Status.readAll().split('\n'))
    if (Line.startsWith(Field))
      return Line.mid(qstrlen(Field)).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// AddressSanitizer keeps freed memory aside for a while (its quarantine): the peak then says
// nothing about what the check holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MemoryMeasurable = false;
#else
constexpr bool MemoryMeasurable = true;
#endif
#else
constexpr bool MemoryMeasurable = true;
#endif

bool ResetPeakMemory()
{
  QFile ClearRefs(QStringLiteral("/proc/self/clear_refs"));
  return ClearRefs.open(QIODevice::WriteOnly) && ClearRefs.write("5") == 1;
}

// update.ini where the build's update link points; a newer release sends the user to the site.
const std::string Website = "https://wendelo.test/";
void UseUpdateSource(const std::string& Url, int TimeoutMs)
{
  SetProductLinks({Website, {}, Url});
  SetUpdateTimeoutForTesting(TimeoutMs);
}

struct TShown {
  TMessageBoxKind Kind;
  std::string Text;
  bool DefaultNo;
};
} // namespace

class TestUpdateCheck : public QObject {
  Q_OBJECT

private slots:
  void init()
  {
    FShared = std::make_unique<TSharedObjects>();
    AppDir = ShareDir = qEnvironmentVariable("WENDELO_SOURCE_DIR").toStdString() + "/";
    SwitchLanguage("English");
    FShown.clear();
    FOpened.clear();
    SetMessageBoxHook([this](const TMessageBoxRequest& R) {
      FShown.push_back({R.Kind, R.Text, R.DefaultNo});
      return FAnswerYes;
    });
    SetUrlOpener([this](const QUrl& U) {
      FOpened.push_back(U.toString());
      return true;
    });
  }
  void cleanup()
  {
    SetMessageBoxHook({});
    SetUrlOpener({});
    ResetProductLinks();
    SetUpdateTimeoutForTesting(0);
    FShared.reset();
  }

  void versionsCompareByCharacters_data()
  {
    QTest::addColumn<QString>("Version");
    QTest::addColumn<bool>("Newer");
    QTest::newRow("newer") << "2.01" << true;
    QTest::newRow("equal") << "2.00" << false;
    QTest::newRow("older") << "1.99" << false;
    QTest::newRow("ten is not newer") << "10.0" << false;
    QTest::newRow("suffix") << "2.00a" << true;
    QTest::newRow("prefix") << "2.0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("high byte") << "2.0\xC3\xA9" << true;
  }
  void versionsCompareByCharacters()
  {
    QFETCH(QString, Version);
    QFETCH(bool, Newer);
    QCOMPARE(IsNewerVersion(Version.toStdString(), ProgramVersion), Newer);
  }

  void checkShowsOneOfThreeMessages_data()
  {
    QTest::addColumn<QByteArray>("Body");
    QTest::addColumn<int>("Kind");
    QTest::addColumn<QString>("Shows");
    const auto Query = int(TMessageBoxKind::Query), Info = int(TMessageBoxKind::Info);
    QTest::newRow("newer") << QByteArray("[Wendelo]\r\nversion=2.01\r\ndate=2027-01-10\r\n")
                           << Query << "2.01, released on 2027-01-10";
    QTest::newRow("no date") << QByteArray("[wendelo]\nVersion = 2.00a\n") << Query
                             << "2.00a, released on .";
    QTest::newRow("equal") << QByteArray("[Wendelo]\nversion=2.00\n") << Info << "(2.00)";
    QTest::newRow("older by characters")
        << QByteArray("[Wendelo]\nversion=10.0\n") << Info << "(2.00)";
    QTest::newRow("no section") << QByteArray("[Other]\nversion=9.99\n") << Info << "(2.00)";
    QTest::newRow("not INI") << QByteArray("<html>\0\x01\xff</html>", 16) << Info << "(2.00)";
  }
  void checkShowsOneOfThreeMessages()
  {
    QFETCH(QByteArray, Body);
    QFETCH(int, Kind);
    QFETCH(QString, Shows);
    TUpdateServer Server(Body);
    UseUpdateSource(Server.Url(), 5000);
    CheckForUpdates();
    QCOMPARE(FShown.size(), size_t(1));
    QCOMPARE(int(FShown[0].Kind), Kind);
    QVERIFY2(QString::fromStdString(FShown[0].Text).contains(Shows), FShown[0].Text.c_str());
    if (Kind == int(TMessageBoxKind::Query))
      QVERIFY(FShown[0].DefaultNo);
    QVERIFY(FOpened.empty()); // the hook answered No
  }

  void yesOpensTheWebSite()
  {
    TUpdateServer Server("[Wendelo]\nversion=2.01\n");
    UseUpdateSource(Server.Url(), 5000);
    FAnswerYes = true;
    CheckForUpdates();
    QCOMPARE(FOpened, QStringList{QString::fromStdString(Website)});
  }

  // With an update address but no web site the release is named, with nothing to visit.
  void newerReleaseWithoutAWebSiteIsOnlyNamed()
  {
    TUpdateServer Server("[Wendelo]\nversion=2.01\ndate=2027-01-10\n");
    UseUpdateSource(Server.Url(), 5000);
    SetProductLinks({{}, {}, Server.Url()}); // no web site
    FAnswerYes = true;
    CheckForUpdates();
    QCOMPARE(FShown.size(), size_t(1));
    QCOMPARE(FShown[0].Kind, TMessageBoxKind::Info);
    QVERIFY(QString::fromStdString(FShown[0].Text).contains("2.01, released on 2027-01-10"));
    QVERIFY(FOpened.empty());
  }

  void failuresSayNoConnection_data()
  {
    QTest::addColumn<bool>("Refused");
    QTest::newRow("refused") << true;
    QTest::newRow("never answers") << false;
  }
  void failuresSayNoConnection()
  {
    QFETCH(bool, Refused);
    auto Server = std::make_unique<TUpdateServer>(QByteArray(), true);
    const std::string Url = Server->Url();
    if (Refused)
      Server.reset(); // nothing listens there any more
    UseUpdateSource(Url, 300);
    // Timers keep running while the check waits: the tray program stays alive.
    int Ticks = 0;
    QTimer Tick;
    connect(&Tick, &QTimer::timeout, this, [&Ticks] { ++Ticks; });
    Tick.start(20);
    std::string Version = "x", Date = "y";
    QVERIFY(!DownloadUpdateInfo(Version, Date));
    QVERIFY(Version.empty() && Date.empty());
    if (!Refused)
      QVERIFY(Ticks > 0);
    CheckForUpdates();
    QCOMPARE(FShown.back().Kind, TMessageBoxKind::Error);
    QVERIFY(QString::fromStdString(FShown.back().Text).contains("could not reach"));
  }

  // A server that sends too much, or too little, is a failure, and costs no memory to speak of.
  void hostileServersAreFailures_data()
  {
    QTest::addColumn<int>("Kind");
    QTest::newRow("endless chunked body") << int(THostileServer::Endless);
    QTest::newRow("100 MB announced") << int(THostileServer::Huge);
    QTest::newRow("closed before the end") << int(THostileServer::CutShort);
  }
  void hostileServersAreFailures()
  {
    QFETCH(int, Kind);
    THostileServer Server(static_cast<THostileServer::TKind>(Kind));
    UseUpdateSource(Server.Url(), 5000);
    const bool PeakKnown = MemoryMeasurable && ResetPeakMemory();
    const qint64 Before = MemoryKiB("VmRSS:");
    CheckForUpdates();
    if (PeakKnown)
      QVERIFY2(MemoryKiB("VmHWM:") - Before < 10 * 1024,
               qPrintable(QStringLiteral("%1 KiB more").arg(MemoryKiB("VmHWM:") - Before)));
    QCOMPARE(FShown.size(), size_t(1));
    QCOMPARE(FShown.back().Kind, TMessageBoxKind::Error); // no connection, never "latest"
    QVERIFY(Server.Sent() < 100 * 1024 * 1024);
  }

  // The program's end leaves the check's loop before the reply is finished: no answer at all,
  // never an empty one ("latest version").
  void checkInterruptedByTheEndIsNoAnswer()
  {
    TUpdateServer Server({}, true);
    UseUpdateSource(Server.Url(), 5000);
    QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
    std::string Version, Date;
    QVERIFY(!DownloadUpdateInfo(Version, Date));
    // exit() holds for every later loop until the application's own loop has run once.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }

  void statistics_data()
  {
    QTest::addColumn<int>("DaysBack");
    QTest::addColumn<int>("Changes");
    QTest::addColumn<double>("PerDay");
    QTest::newRow("first day") << 0 << 3 << 3.0;
    QTest::newRow("nine days back") << 9 << 45 << 4.5;
    QTest::newRow("first use after today") << -5 << 7 << 7.0;
  }
  void statistics()
  {
    QFETCH(int, DaysBack);
    QFETCH(int, Changes);
    QFETCH(double, PerDay);
    const int Today = DayNumberOf(2026, 12, 15);
    const TUsageStatistics S = UsageStatistics(Today - DaysBack, Today, Changes);
    QCOMPARE(S.PerDay, PerDay);
    QCOMPARE(S.ChangeCount, int64_t(Changes));
    if (DaysBack == 9)
      QCOMPARE(S.FirstUse, std::string("12/06/2026"));
  }

  void statisticsMessage()
  {
    Settings->SetFirstUseDate(DayNumberOf(2026, 1, 5));
    Settings->SetChangeCount(10);
    ShowUsageStatistics();
    QCOMPARE(FShown.size(), size_t(1));
    QVERIFY2(QString::fromStdString(FShown[0].Text).contains("since 01/05/2026"),
             FShown[0].Text.c_str());
  }

private:
  std::unique_ptr<TSharedObjects> FShared;
  std::vector<TShown> FShown;
  QStringList FOpened;
  bool FAnswerYes = false;
};

QTEST_MAIN(TestUpdateCheck)
#include "TestUpdateCheck.moc"
