// The change timer: intervals longer than one QTimer can wait are waited for in pieces.

#include "shell/Class_Timer.h"

#include <QSignalSpy>
#include <QTest>

class TestTimer : public QObject {
  Q_OBJECT

private slots:
  void longIntervalTicksAfterAllPieces()
  {
    TTimer Timer(nullptr, 10); // pieces of at most 10 ms
    QSignalSpy Ticks(&Timer, &TTimer::timeout);
    Timer.SetInterval(35);
    QVERIFY(Timer.Ticking());
    // The first piece runs, the rest of the interval waits behind it.
    QVERIFY(Timer.RemainingTime() > 25 && Timer.RemainingTime() <= 35);
    QTRY_COMPARE(Ticks.count(), 1);
    QTRY_COMPARE(Ticks.count(), 2); // and again: each period starts afresh
    QVERIFY(Timer.Ticking());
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
};

QTEST_GUILESS_MAIN(TestTimer)
#include "TestTimer.moc"
