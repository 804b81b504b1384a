#include "shell/Class_Timer.h"

#include <algorithm>
#include <climits>

TTimer::TTimer(QObject* Parent, qint64 MaxPieceMs)
    : QObject(Parent), FMaxPiece(std::clamp<qint64>(MaxPieceMs, 1, INT_MAX))
{
  FTimer.setSingleShot(true);
  // Exact to the millisecond: a coarse timer may shift a long wait by seconds (5 %), which pieces
  // would add up, and its remaining time would jump.
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TTimer::PieceEnded);
}

// Only a real change starts the count afresh: applying unchanged settings must not postpone the
// next tick by a whole interval.
void TTimer::SetInterval(qint64 Ms)
{
  if (Ms == FInterval)
    return;
  FInterval = Ms;
  Update();
}

void TTimer::SetEnabled(bool On)
{
  if (On == FEnabled)
    return;
  FEnabled = On;
  Update();
}

qint64 TTimer::RemainingTime() const
{
  return Ticking() ? FLeftAfterPiece + FTimer.remainingTime() : -1;
}

void TTimer::Update()
{
  if (FEnabled && FInterval > 0) {
    FLeftAfterPiece = FInterval;
    StartPiece();
  } else {
    FTimer.stop();
  }
}

void TTimer::StartPiece()
{
  const qint64 Piece = std::min(FLeftAfterPiece, FMaxPiece);
  FLeftAfterPiece -= Piece;
  FTimer.start(static_cast<int>(Piece));
}

void TTimer::PieceEnded()
{
  if (FLeftAfterPiece > 0) {
    StartPiece();
    return;
  }
  // The next period starts before the handler runs, as a repeating timer's would.
  FLeftAfterPiece = FInterval;
  StartPiece();
  emit timeout();
}
