#pragma once
// One automatic background change: the folders in use are scanned on a thread of their own, then
// the completion step picks the next picture on the main thread and hands it to
// ChangeBackground. The completion step is the only place where a scan meets the shared objects.

#include "data/Class_ExStringList.h"
#include "data/Class_FolderList.h"
#include "engine/ShuffleOrder.h"
#include "platform/Class_FolderScan.h"
#include "platform/Platform.h"

#include <QPointer>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TThdAutoChange : public QThread, private TFolderScan::TFilter {
  Q_OBJECT
public:
  // Main thread only. Starts a scan of a copy of FolderList with Settings->SkipSize(); the
  // returned object frees itself after its completion step, so hold it in a QPointer.
  static TThdAutoChange* Create();

  // Runs an event loop until the scan's completion step has run and its thread has ended.
  // Returns at once when the object is already gone or was never started by Create.
  static void WaitFor(const QPointer<TThdAutoChange>& Thread);

  // A scan that is not started: Execute may be called directly (tests, tools). NeverNames
  // (sorted, A-Z folded) are left out of what it finds.
  TThdAutoChange(const TFolderList& Source, int SkipSize, std::vector<std::string> NeverNames = {});
  ~TThdAutoChange() override;

  // The scan itself, normally run on the thread.
  void Execute();
  // The collected pictures, sorted and free of duplicates; valid after Execute.
  const TExStringList& Files() const { return FFiles; }

  bool AcceptFolder(std::string_view Name) const override;
  bool AcceptFile(std::string_view Name, int64_t Size) const override;

signals:
  // On the main thread, after the completion step and the end of the thread.
  void Done();

protected:
  void run() override;

private:
  bool AcceptFileName(std::string_view Name) const override;
  void ScanFolder(const std::string& Path, bool SubFolders);
  void LeaveOutNeverShown();
  void ScanFinished();
  void Complete();
  // A picture of its own for each monitor, in their order.
  void CompleteEachMonitor(const std::vector<TMonitorRect>& Monitors);
  std::vector<std::string> NextPictures() const;
  TShuffleRound CurrentRound() const;
  std::vector<std::string> NoRepeatPictures() const;
  void ThreadEnded();

  TExStringList FFiles;
  std::vector<std::string> FFound; // gathered unsorted during the walk, sorted once at its end
  int FSkipSize;
  std::vector<std::string> FNeverNames;
  // Pictures passed over for being smaller than FSkipSize; counted by the walk's threads.
  mutable std::atomic<int> FTooSmall{0};
  TFolderList FFolders;
  bool FStarted = false;
  bool FCompleted = false;
  // The hand-over points between the two threads, as release/acquire pairs that race detectors
  // can see (Qt's own locks live in uninstrumented code).
  enum TStage { stCreated, stScanned, stCompleted, stEnded };
  std::atomic<int> FStage{stCreated};
};
