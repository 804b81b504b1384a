// The change timer: intervals longer than one QTimer can wait are waited for in pieces.

#include "shell/Class_Timer.h"

#include <QSignalSpy>
#include <QTest>

class TestTimer : public QObject {
  Q_OBJECT

private slots:
  void longIntervalTicksAfterAllPieces()
  {
    TTimer Long(nullptr, 10); // pieces of at most 10 ms
    Long.SetInterval(60000);
    // The rest of the interval waits behind the running piece.
    QVERIFY(Long.RemainingTime() > 30000);

    TTimer Short(nullptr, 10);
    QSignalSpy Ticks(&Short, &TTimer::timeout);
    Short.SetInterval(35);
    QVERIFY(Ticks.wait(5000));
    QVERIFY(Ticks.wait(5000)); // and again: each period starts afresh
    QVERIFY(Short.Ticking());
  }

  void stopsWhenDisabledOrZero()
  {
    TTimer Timer(nullptr, 10);
    Timer.SetInterval(35);
    Timer.SetEnabled(false);
    QVERIFY(!Timer.Ticking());
    QCOMPARE(Timer.RemainingTime(), qint64(-1));
    Timer.SetEnabled(true);
    QVERIFY(Timer.Ticking());
    Timer.SetInterval(0);
    QVERIFY(!Timer.Ticking());
  }

  void sameIntervalOrStateKeepsTheNextTick()
  {
    TTimer Timer;
    Timer.SetInterval(60000);
    QTest::qWait(30);
    const qint64 Before = Timer.RemainingTime();
    Timer.SetInterval(60000);
    Timer.SetEnabled(true);
    QVERIFY(Timer.RemainingTime() <= Before);

    Timer.SetInterval(70000); // a new interval counts from now
    QVERIFY(Timer.RemainingTime() > 60000);
  }
};

QTEST_GUILESS_MAIN(TestTimer)
#include "TestTimer.moc"
