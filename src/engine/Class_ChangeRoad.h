#pragma once
// The road every change of the wallpaper takes in the running program: the picture is composed
// and handed to the desktop on a worker thread, then the change is completed on the main thread.
// The desktop's services (D-Bus, helper processes, sockets) share one time limit per change; a
// call past it is left to end on its own, and the change fails. One change runs at a time; a
// change asked for meanwhile waits, and a newer one takes the place of one still waiting.
// Without a road (tests, tools) the changes run at once on the caller's thread.

#include "engine/NoticeCodes.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

struct TChangeOutcome {
  bool Shown = false;    // composed and handed to the desktop without an error
  int32_t Code = ncNone; // the notice the change ends with
  std::string Detail;    // the notice's detail (a package to install, a failed picture)
  bool TimedOut = false; // the desktop did not answer within the limit
};

struct TChangeWork {
  // Off the main thread: writes the picture file; false when nothing is to be shown. Code and
  // Detail take a notice (a calendar notice with true: shown all the same). May be empty.
  std::function<bool(int32_t& Code, std::string& Detail)> Compose;
  // Off the main thread, after Compose: the prepared desktop call (IWallpaperSetter).
  std::function<void()> Apply;
  // Where Compose kept the picture in memory for Apply: its file written, beside Apply. False
  // (with Code) when it could not be; the change then does not count as shown. May be empty.
  std::function<bool(int32_t& Code)> Save;
  // On the main thread, with what came of it.
  std::function<void(const TChangeOutcome&)> Complete;
};

struct TDesktopCall; // a desktop call still running on a thread of its own

// Runs a change's work on the calling thread, Apply within the limit as the road does.
TChangeOutcome RunChangeWork(const TChangeWork& Work, int LimitMs);

class TChangeRoad : public QObject {
  Q_OBJECT
public:
  static constexpr int ApplyLimitMs = 5000;

  explicit TChangeRoad(int LimitMs = ApplyLimitMs);
  // Gives a running change a moment to end (and completes it then), waits for a composition,
  // never for a desktop call.
  ~TChangeRoad() override;
  TChangeRoad(const TChangeRoad&) = delete;
  TChangeRoad& operator=(const TChangeRoad&) = delete;

  // The road of the running program; null when there is none.
  static TChangeRoad* Active();

  // Main thread. Starts Work, or keeps it until the running change has completed.
  void Submit(TChangeWork Work);
  // No change running or waiting.
  bool Idle() const { return !FRunning && !FWaiting; }
  // A desktop call that passed the limit has not come back yet: timed changes wait for it.
  bool Held() const { return FLate != nullptr; }
  // Runs an event loop until the road is idle (tests, tools).
  void WaitIdle();

signals:
  void BecameIdle();
  void Released(); // the late desktop call came back

private:
  void Start(TChangeWork Work);
  void Finished();
  void CheckLate();

  int FLimitMs;
  bool FRunning = false;
  std::optional<TChangeWork> FWaiting;
  std::function<void(const TChangeOutcome&)> FComplete;
  std::thread FWorker;
  TChangeOutcome FOutcome;                // written by the worker, read after it is joined
  std::shared_ptr<TDesktopCall> FLate;    // the late call that holds timed changes back
  std::shared_ptr<TDesktopCall> FNewLate; // the worker's late call, taken over in Finished
  std::atomic<bool> FStopping{false};
  std::atomic<bool> FWorkerDone{false};
  bool FTimeoutNoticed = false; // a time-out was reported and nothing was shown since
  QTimer FLateCheck;
};
