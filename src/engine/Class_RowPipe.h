#pragma once
// Passes the rows a reader decodes on to another receiver on a thread of its own, in small
// batches, so that scaling a row runs beside the decoding of the next ones. The inner
// receiver's Begin runs on the calling thread; its rows run on the pipe's thread, in order, and
// the caller may touch what they write only after Finish (or the pipe's end).

#include "engine/PictureLoader.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class TRowPipe : public TRowReceiver {
public:
  explicit TRowPipe(TRowReceiver& Inner) : FInner(Inner) {}
  // Stops the thread; rows not yet passed on are dropped (a reader that failed midway).
  ~TRowPipe() override;
  TRowPipe(const TRowPipe&) = delete;
  TRowPipe& operator=(const TRowPipe&) = delete;

  bool Begin(const TPictureInfo& Info, const QSize& Decoded, QImage::Format Format) override;
  // Raises what the inner receiver raised on an earlier row.
  void Row(const uchar* Pixels, int Y) override;
  // Passes the last rows on and waits for the thread; raises what the inner receiver raised.
  void Finish();

private:
  struct TBatch {
    std::vector<uchar> Pixels;
    std::vector<int> Ys;
  };
  void HandOver();
  void Work();
  void Stop();
  void RaiseFailure();

  TRowReceiver& FInner;
  size_t FRowBytes = 0;
  size_t FRowsPerBatch = 0;
  std::vector<TBatch> FBatches; // a ring: the reader fills one while the thread empties others
  size_t FFilling = 0;          // rows in the batch being filled
  bool FDirect = false;         // no thread could be started
  std::mutex FLock;
  std::condition_variable FChanged;
  size_t FHanded = 0;   // batches handed over, under FLock
  size_t FPassed = 0;   // batches passed on by the thread, under FLock
  bool FClosed = false; // no more batches come, under FLock
  bool FBroken = false; // the inner receiver raised, under FLock
  std::exception_ptr FFailure;
  std::thread FThread;
};
