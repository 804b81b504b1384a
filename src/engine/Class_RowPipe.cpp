#include "engine/Class_RowPipe.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace {
constexpr size_t BatchCount = 4;
constexpr size_t BatchBytes = 64 << 10; // rows enough that a hand-over costs little against them
} // namespace

TRowPipe::~TRowPipe()
{
  Stop();
}

bool TRowPipe::Begin(const TPictureInfo& Info, const QSize& Decoded, QImage::Format Format)
{
  if (!FInner.Begin(Info, Decoded, Format))
    return false;
  const auto Bits = static_cast<size_t>(QImage::toPixelFormat(Format).bitsPerPixel());
  FRowBytes = (size_t(std::max(Decoded.width(), 0)) * Bits + 7) / 8;
  FRowsPerBatch = std::max<size_t>(1, BatchBytes / std::max<size_t>(FRowBytes, 1));
  FBatches.resize(BatchCount);
  for (TBatch& B : FBatches) {
    B.Pixels.resize(FRowBytes * FRowsPerBatch);
    B.Ys.reserve(FRowsPerBatch);
  }
  try {
    FThread = std::thread(&TRowPipe::Work, this);
  } catch (const std::system_error&) {
    FDirect = true; // no thread to be had: the rows are passed on here
  }
  return true;
}

void TRowPipe::Row(const uchar* Pixels, int Y)
{
  if (FDirect) {
    FInner.Row(Pixels, Y);
    return;
  }
  TBatch& B = FBatches[FHanded % BatchCount]; // FHanded changes on this thread only
  std::memcpy(B.Pixels.data() + FFilling * FRowBytes, Pixels, FRowBytes);
  B.Ys.push_back(Y);
  if (++FFilling == FRowsPerBatch)
    HandOver();
}

void TRowPipe::Finish()
{
  if (!FThread.joinable())
    return;
  if (FFilling > 0)
    HandOver();
  {
    const std::lock_guard<std::mutex> Hold(FLock);
    FClosed = true;
  }
  FChanged.notify_all();
  FThread.join();
  RaiseFailure();
}

// Hands the filled batch to the thread and waits until the next one in the ring is free.
void TRowPipe::HandOver()
{
  {
    std::unique_lock<std::mutex> Hold(FLock);
    ++FHanded;
    FChanged.notify_all();
    FChanged.wait(Hold, [this] { return FHanded - FPassed < BatchCount || FBroken; });
  }
  FFilling = 0;
  FBatches[FHanded % BatchCount].Ys.clear();
  RaiseFailure();
}

void TRowPipe::Work()
{
  for (;;) {
    size_t Next = 0;
    {
      std::unique_lock<std::mutex> Hold(FLock);
      FChanged.wait(Hold, [this] { return FPassed < FHanded || FClosed; });
      if (FPassed >= FHanded)
        return; // closed, and everything handed over passed on (or dropped by Stop)
      Next = FPassed;
    }
    const TBatch& B = FBatches[Next % BatchCount];
    try {
      for (size_t I = 0; I < B.Ys.size(); ++I)
        FInner.Row(B.Pixels.data() + I * FRowBytes, B.Ys[I]);
    } catch (...) {
      const std::lock_guard<std::mutex> Hold(FLock);
      FFailure = std::current_exception();
      FBroken = true;
      FChanged.notify_all();
      return;
    }
    {
      const std::lock_guard<std::mutex> Hold(FLock);
      ++FPassed;
    }
    FChanged.notify_all();
  }
}

void TRowPipe::Stop()
{
  if (!FThread.joinable())
    return;
  {
    const std::lock_guard<std::mutex> Hold(FLock);
    FClosed = true;
    FHanded = FPassed; // what was not passed on yet is dropped
  }
  FChanged.notify_all();
  FThread.join();
}

// Raises the inner receiver's failure once, on the reader's thread.
void TRowPipe::RaiseFailure()
{
  std::exception_ptr Failure;
  {
    const std::lock_guard<std::mutex> Hold(FLock);
    if (!FBroken)
      return;
    std::swap(Failure, FFailure);
  }
  if (Failure)
    std::rethrow_exception(Failure);
}
