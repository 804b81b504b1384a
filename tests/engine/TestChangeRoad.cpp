// The road of a change: the work runs off the main thread and completes on it, one change at a
// time with the newest waiting one after it, and a desktop call that passes the limit fails the
// change once, holds timed changes back until it comes back, and never holds the program.

#include "engine/Class_ChangeRoad.h"
#include "platform/Platform.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// A gate a worker waits at until the test opens it.
class TGate {
public:
  void Wait()
  {
    std::unique_lock<std::mutex> L(FLock);
    FChanged.wait(L, [this] { return FOpen; });
  }
  void Open()
  {
    const std::lock_guard<std::mutex> L(FLock);
    FOpen = true;
    FChanged.notify_all();
  }

private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FOpen = false;
};

struct TRecord {
  std::vector<int> Completed;
  std::vector<TChangeOutcome> Outcomes;
  bool OffMainThread = true;
  bool CompletedOnMainThread = true;
};

TChangeWork Work(
    int Tag, TRecord& R, std::function<void()> Apply = [] {},
    std::shared_ptr<TGate> ComposeGate = nullptr)
{
  TChangeWork W;
  QThread* Main = QThread::currentThread();
  W.Compose = [&R, Main, ComposeGate](int32_t&, std::string&) {
    if (ComposeGate)
      ComposeGate->Wait();
    if (QThread::currentThread() == Main)
      R.OffMainThread = false; // read only after the road has completed the change
    return true;
  };
  W.Apply = std::move(Apply);
  W.Complete = [&R, Tag, Main](const TChangeOutcome& O) {
    R.CompletedOnMainThread = R.CompletedOnMainThread && QThread::currentThread() == Main;
    R.Completed.push_back(Tag);
    R.Outcomes.push_back(O);
  };
  return W;
}
} // namespace

class TestChangeRoad : public QObject {
  Q_OBJECT
private slots:
  void oneAtATimeNewestWaiting();
  void failuresAndMissingPrograms_data();
  void failuresAndMissingPrograms();
  void lateCallHoldsAndIsReportedOnce();
  void endsWithoutWaitingForTheDesktop();
  void changeAboutToEndIsCompletedAtTheEnd();
  void withoutRoadRunsAtOnce();
};

void TestChangeRoad::oneAtATimeNewestWaiting()
{
  TChangeRoad Road;
  QCOMPARE(TChangeRoad::Active(), &Road);
  TRecord R;
  auto Gate = std::make_shared<TGate>();
  Road.Submit(Work(
      1, R, [] {}, Gate));
  Road.Submit(Work(2, R));
  Road.Submit(Work(3, R)); // takes the place of 2, which has not started
  QVERIFY(!Road.Idle());
  QVERIFY(R.Completed.empty());
  Gate->Open();
  Road.WaitIdle();
  QCOMPARE(R.Completed, (std::vector<int>{1, 3}));
  QVERIFY(R.OffMainThread);
  QVERIFY(R.CompletedOnMainThread);
  QVERIFY(R.Outcomes[0].Shown);
  QCOMPARE(R.Outcomes[0].Code, ncNone);
}

void TestChangeRoad::failuresAndMissingPrograms_data()
{
  QTest::addColumn<int>("Kind");
  QTest::addColumn<int>("Code");
  QTest::addColumn<QString>("Detail");
  QTest::newRow("refused") << 0 << int(ncApplyFailed) << "";
  QTest::newRow("missing program") << 1 << int(ncApplyFailed) << "swaybg";
  QTest::newRow("composition failed") << 2 << int(ncUnexpected) << "";
  QTest::newRow("calendar failed, shown") << 3 << int(ncCalendarFailed) << "";
}

void TestChangeRoad::failuresAndMissingPrograms()
{
  QFETCH(int, Kind);
  QFETCH(int, Code);
  QFETCH(QString, Detail);
  TChangeRoad Road;
  TRecord R;
  TChangeWork W = Work(1, R, [Kind] {
    if (Kind == 0)
      throw EPlatformError("refused");
    if (Kind == 1)
      throw EMissingProgram("swaybg", "swaybg");
  });
  if (Kind == 2)
    W.Compose = [](int32_t&, std::string&) -> bool { throw std::runtime_error("broken"); };
  if (Kind == 3)
    W.Compose = [](int32_t& C, std::string&) {
      C = ncCalendarFailed;
      return true;
    };
  Road.Submit(std::move(W));
  Road.WaitIdle();
  QCOMPARE(R.Outcomes.size(), size_t(1));
  QCOMPARE(R.Outcomes[0].Code, Code);
  QCOMPARE(QString::fromStdString(R.Outcomes[0].Detail), Detail);
  QCOMPARE(R.Outcomes[0].Shown, Kind == 3);
  QVERIFY(!R.Outcomes[0].TimedOut);
  QVERIFY(!Road.Held());
}

void TestChangeRoad::lateCallHoldsAndIsReportedOnce()
{
  TChangeRoad Road(200);
  TRecord R;
  auto Stuck = std::make_shared<TGate>();
  QSignalSpy Released(&Road, &TChangeRoad::Released);
  Road.Submit(Work(1, R, [Stuck] { Stuck->Wait(); }));
  Road.WaitIdle();
  QCOMPARE(R.Outcomes.back().Code, ncApplyFailed);
  QVERIFY(R.Outcomes.back().TimedOut);
  QVERIFY(!R.Outcomes.back().Shown);
  QVERIFY(Road.Held());

  // Another change still tries the desktop; its failure is not reported a second time.
  auto Stuck2 = std::make_shared<TGate>();
  Road.Submit(Work(2, R, [Stuck2] { Stuck2->Wait(); }));
  Road.WaitIdle();
  QVERIFY(R.Outcomes.back().TimedOut);
  QCOMPARE(R.Outcomes.back().Code, ncNone);

  // The late calls come back: the hold ends.
  Stuck->Open();
  Stuck2->Open();
  QVERIFY(Released.wait(5000));
  QVERIFY(!Road.Held());

  // A change shown again: the next time-out is reported again.
  Road.Submit(Work(3, R));
  Road.WaitIdle();
  QVERIFY(R.Outcomes.back().Shown);
  auto Stuck3 = std::make_shared<TGate>();
  Road.Submit(Work(4, R, [Stuck3] { Stuck3->Wait(); }));
  Road.WaitIdle();
  QCOMPARE(R.Outcomes.back().Code, ncApplyFailed);
  Stuck3->Open();
}

void TestChangeRoad::endsWithoutWaitingForTheDesktop()
{
  auto Stuck = std::make_shared<TGate>();
  TRecord R;
  QElapsedTimer Clock;
  {
    TChangeRoad Road(60000);
    Road.Submit(Work(1, R, [Stuck] { Stuck->Wait(); }));
    QTest::qWait(100); // the call has begun
    Clock.start();
  }
  QVERIFY2(Clock.elapsed() < 30000, "the road waited for the desktop call");
  QVERIFY(R.Completed.empty()); // nothing completes after the road is gone
  Stuck->Open();
}

// The program ends while a change is composing: it is completed (counted) if it ends soon.
void TestChangeRoad::changeAboutToEndIsCompletedAtTheEnd()
{
  TRecord R;
  {
    TChangeRoad Road;
    TChangeWork W = Work(1, R);
    W.Compose = [](int32_t&, std::string&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return true;
    };
    Road.Submit(std::move(W));
  }
  QCOMPARE(R.Completed, std::vector<int>{1});
  QVERIFY(R.Outcomes[0].Shown);
}

void TestChangeRoad::withoutRoadRunsAtOnce()
{
  QVERIFY(!TChangeRoad::Active());
  TRecord R;
  TChangeWork W = Work(1, R, [] { throw EPlatformError("refused"); });
  const TChangeOutcome O = RunChangeWork(W, 1000);
  QCOMPARE(O.Code, ncApplyFailed);
  QVERIFY(!O.Shown);
}

QTEST_MAIN(TestChangeRoad)
#include "TestChangeRoad.moc"
