#include "platform/FreeMemory.h"

#include <malloc.h>

void GiveFreedMemoryBack()
{
  _heapmin();
}

void KeepLargeBuffersOffTheHeap()
{
  // The Windows heap already gives large blocks memory of their own.
}
