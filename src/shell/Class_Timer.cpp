#include "shell/Class_Timer.h"

TTimer::TTimer(QObject* Parent) : QObject(Parent)
{
  connect(&FTimer, &QTimer::timeout, this, &TTimer::timeout);
}

void TTimer::SetInterval(int Ms)
{
  FInterval = Ms;
  Update();
}

void TTimer::SetEnabled(bool On)
{
  FEnabled = On;
  Update();
}

void TTimer::Update()
{
  if (FEnabled && FInterval > 0)
    FTimer.start(FInterval);
  else
    FTimer.stop();
}
