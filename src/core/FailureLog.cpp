#include "core/FailureLog.h"

#include <exception>

void LogCurrentFailure(const char* Step)
{
  if (!lcNotice().isDebugEnabled())
    return;
  try {
    throw; // the exception being handled, to read its message
  } catch (const std::exception& E) {
    qCDebug(lcNotice, "%s failed: %s", Step, E.what());
  } catch (...) {
    qCDebug(lcNotice, "%s failed: an exception without a message", Step);
  }
}
