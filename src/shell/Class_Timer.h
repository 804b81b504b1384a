#pragma once
// A timer with the semantics the main window relies on: it ticks only while enabled and with an
// interval above 0; setting the interval or enabling it starts the count afresh.

#include <QObject>
#include <QTimer>

class TTimer : public QObject {
  Q_OBJECT

public:
  explicit TTimer(QObject* Parent = nullptr);

  int Interval() const { return FInterval; }
  void SetInterval(int Ms);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool On);
  bool Ticking() const { return FTimer.isActive(); }

signals:
  void timeout();

private:
  void Update();

  QTimer FTimer;
  int FInterval = 0;
  bool FEnabled = true;
};
