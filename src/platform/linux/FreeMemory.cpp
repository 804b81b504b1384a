#include "platform/FreeMemory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void GiveFreedMemoryBack()
{
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void KeepLargeBuffersOffTheHeap()
{
#if defined(__GLIBC__)
  // A fixed threshold also ends glibc's own raising of it after each large free.
  mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
}
