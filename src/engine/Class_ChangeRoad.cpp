/*
 * Carries a change across three threads. Submit hands the work to a worker, which composes the
 * picture and then waits in ApplyWithin while a detached thread makes the desktop call; Finished,
 * queued back to the road's own thread, completes the change and starts the waiting one. FRunning,
 * FWaiting and FComplete are touched only on the road's thread, while FStopping and FWorkerDone
 * are atomics that cross between it and the worker. A call past its limit stays in FLate until
 * CheckLate sees it end.
 */
#include "engine/Class_ChangeRoad.h"

#include "core/FailureLog.h"
#include "platform/FreeMemory.h"
#include "platform/Platform.h"
#include "platform/ServiceDeadline.h"

#include <QEventLoop>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Shared by the thread that makes the call and the one waiting for it, so whichever leaves last
// frees it. Error is set before Done under the same Lock, and stays null when Apply returned
// normally.
struct TDesktopCall {
  std::mutex Lock;
  std::condition_variable Ended;
  bool Done = false;
  std::exception_ptr Error;

  bool HasEnded()
  {
    const std::lock_guard<std::mutex> L(Lock);
    return Done;
  }
};

namespace {
TChangeRoad* TheRoad = nullptr;
constexpr int LateCheckMs = 250;
constexpr int EndGraceMs = 2000;
constexpr auto WaitSlice = std::chrono::milliseconds(50);

// Starts Apply on a thread of its own under the limit, runs Beside (when given) meanwhile, and
// waits for Apply as long as the limit, or until Stop is set. Returns the call when it is still
// running, else null (Outcome filled).
std::shared_ptr<TDesktopCall> ApplyWithin(const std::function<void()>& Apply, int LimitMs,
                                          const std::atomic<bool>* Stop, TChangeOutcome& Outcome,
                                          const std::function<void()>& Beside = {})
{
  auto Call = std::make_shared<TDesktopCall>();
  std::thread([Call, Apply, LimitMs] {
    const TServiceDeadline Limit(LimitMs, true);
    std::exception_ptr Error;
    try {
      Apply();
    } catch (...) {
      Error = std::current_exception();
    }
    // Locked only after Apply has returned: held during the call, it would keep the waiter from
    // waking to see its limit pass.
    const std::lock_guard<std::mutex> L(Call->Lock);
    Call->Error = Error;
    Call->Done = true;
    Call->Ended.notify_all();
  }).detach();
  if (Beside)
    Beside();

  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(LimitMs);
  std::unique_lock<std::mutex> L(Call->Lock);
  // Setting Stop notifies nobody, so the wait is cut into slices and Stop is seen within about 50
  // ms.
  while (!Call->Done && std::chrono::steady_clock::now() < End && !(Stop && Stop->load()))
    Call->Ended.wait_for(L, WaitSlice);
  Outcome.Detail.clear();
  if (!Call->Done) {
    Outcome.TimedOut = true;
    Outcome.Code = ncApplyFailed;
    return Call;
  }
  try {
    if (Call->Error)
      std::rethrow_exception(Call->Error);
    Outcome.Shown = true;
  } catch (const EServiceTimeout&) {
    LogCurrentFailure("setting the wallpaper");
    Outcome.Code = ncApplyFailed;
    Outcome.TimedOut = true;
  } catch (const EMissingProgram& E) {
    LogCurrentFailure("setting the wallpaper");
    Outcome.Code = ncApplyFailed;
    Outcome.Detail = E.Package();
  } catch (...) {
    LogCurrentFailure("setting the wallpaper");
    Outcome.Code = ncApplyFailed;
  }
  return nullptr;
}

TChangeOutcome RunWork(const TChangeWork& Work, int LimitMs, const std::atomic<bool>* Stop,
                       std::shared_ptr<TDesktopCall>& Late)
{
  TChangeOutcome Outcome;
  bool Composed = true;
  if (Work.Compose) {
    try {
      Composed = Work.Compose(Outcome.Code, Outcome.Detail);
    } catch (...) {
      LogCurrentFailure("composition");
      Composed = false;
    }
    // A calendar notice says the picture is shown all the same; when the composition broke
    // off, nothing is.
    if (!Composed && (Outcome.Code == ncNone || Outcome.Code == ncCalendarFailed))
      Outcome.Code = ncUnexpected;
  }
  if (!Composed || !Work.Apply)
    return Outcome;
  // ApplyWithin clears Detail, so a notice from Compose is kept here and put back once the picture
  // is shown; a failed save or desktop call outranks it.
  const int32_t ComposeCode = Outcome.Code;
  const std::string ComposeDetail = Outcome.Detail;
  int32_t SaveCode = ncNone;
  bool Saved = true;
  const auto Save = [&Work, &SaveCode, &Saved] {
    try {
      Saved = Work.Save(SaveCode);
    } catch (...) {
      LogCurrentFailure("saving the background");
      Saved = false;
      SaveCode = ncSaveFailed;
    }
  };
  Late = ApplyWithin(Work.Apply, LimitMs, Stop, Outcome,
                     Work.Save ? std::function<void()>(Save) : std::function<void()>());
  if (!Saved) {
    Outcome.Shown = false;
    Outcome.Code = SaveCode;
    Outcome.Detail.clear();
  } else if (Outcome.Shown && ComposeCode != ncNone) {
    Outcome.Code = ComposeCode;
    Outcome.Detail = ComposeDetail;
  }
  return Outcome;
}
} // namespace

TChangeOutcome RunChangeWork(const TChangeWork& Work, int LimitMs)
{
  std::shared_ptr<TDesktopCall> Late;
  return RunWork(Work, LimitMs, nullptr, Late);
}

TChangeRoad::TChangeRoad(int LimitMs) : FLimitMs(LimitMs)
{
  TheRoad = this;
  FLateCheck.setInterval(LateCheckMs);
  connect(&FLateCheck, &QTimer::timeout, this, &TChangeRoad::CheckLate);
}

TChangeRoad::~TChangeRoad()
{
  if (TheRoad == this)
    TheRoad = nullptr;
  // A change about to end is given a moment to, so that what the desktop shows is counted and
  // saved; then a desktop call still waiting is left.
  const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(EndGraceMs);
  // Finished cannot run while this destructor holds the thread, so the worker's flag is polled
  // instead.
  while (FRunning && !FWorkerDone.load() && std::chrono::steady_clock::now() < Until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Read before FStopping is set, so a change cut short by the stop is not completed below as if
  // it had ended by itself.
  const bool Ended = FWorkerDone.load();
  FStopping = true;
  if (FWorker.joinable())
    FWorker.join();
  if (FRunning && Ended && FComplete) {
    FRunning = false;
    FComplete(FOutcome);
  }
}

TChangeRoad* TChangeRoad::Active()
{
  return TheRoad;
}

void TChangeRoad::Submit(TChangeWork Work)
{
  if (FRunning) {
    // With A running, and B and then C submitted, C overwrites B here and B's Complete is never
    // called.
    FWaiting = std::move(Work);
    return;
  }
  Start(std::move(Work));
}

void TChangeRoad::Start(TChangeWork Work)
{
  FRunning = true;
  FWorkerDone = false;
  // Taken out of Work so that the callback stays with the road's thread and is not destroyed along
  // with the worker's lambda.
  FComplete = std::move(Work.Complete);
  Work.Complete = nullptr;
  FWorker = std::thread([this, Work = std::move(Work)] {
    FOutcome = RunWork(Work, FLimitMs, &FStopping, FNewLate);
    FWorkerDone = true;
    QMetaObject::invokeMethod(this, &TChangeRoad::Finished, Qt::QueuedConnection);
  });
}

void TChangeRoad::Finished()
{
  FWorker.join(); // it has posted this as its last step; the join hands its results over
  TChangeOutcome Outcome = std::move(FOutcome);
  if (FNewLate) {
    FLate = std::move(FNewLate);
    FLateCheck.start();
  }
  // A desktop that stopped answering is reported once, until a change is shown again.
  if (Outcome.TimedOut) {
    if (FTimeoutNoticed)
      Outcome.Code = ncNone;
    FTimeoutNoticed = true;
  } else if (Outcome.Shown) {
    FTimeoutNoticed = false;
  }
  FRunning = false;
  // Moved to a local first, because Complete may call Submit, which with FRunning already false
  // starts at once and fills FComplete anew.
  const auto Complete = std::move(FComplete);
  FComplete = nullptr;
  if (Complete)
    Complete(Outcome);
  GiveFreedMemoryBack();
  // A change started from inside Complete goes first; the waiting one then stays until that one
  // finishes.
  if (FWaiting && !FRunning) {
    TChangeWork Next = std::move(*FWaiting);
    FWaiting.reset();
    Start(std::move(Next));
  }
  if (Idle())
    emit BecameIdle();
}

void TChangeRoad::CheckLate()
{
  if (FLate && !FLate->HasEnded())
    return;
  FLate.reset();
  FLateCheck.stop();
  emit Released();
}

void TChangeRoad::WaitIdle()
{
  // Checked first, since an idle road emits no BecameIdle and the loop would never quit.
  if (Idle())
    return;
  QEventLoop Loop;
  connect(this, &TChangeRoad::BecameIdle, &Loop, &QEventLoop::quit);
  Loop.exec();
}
