#pragma once
// A timer with the semantics the main window relies on: it ticks only while enabled and with an
// interval above 0; a new interval, or enabling it, starts the count afresh (setting the same
// interval or state again changes nothing). Intervals may be longer than one QTimer can wait
// (about 24.8 days): they are waited for in pieces of a day.

#include <QObject>
#include <QTimer>

class TTimer : public QObject {
  Q_OBJECT

public:
  // MaxPieceMs: the longest single wait, a test seam. A day stays well inside QTimer's range
  // (whose remaining time overflows near INT_MAX).
  explicit TTimer(QObject* Parent = nullptr, qint64 MaxPieceMs = 24 * 3600 * 1000);

  qint64 Interval() const { return FInterval; }
  void SetInterval(qint64 Ms);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool On);
  bool Ticking() const { return FTimer.isActive(); }
  // Milliseconds until the next tick, or -1 when not ticking.
  qint64 RemainingTime() const;

signals:
  void timeout();

private:
  void Update();
  void StartPiece();
  void PieceEnded();

  QTimer FTimer;
  qint64 FInterval = 0;
  qint64 FMaxPiece;
  qint64 FLeftAfterPiece = 0; // what remains to wait once the running piece ends
  bool FEnabled = true;
};
