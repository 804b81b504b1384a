#include "platform/FreeMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void GiveFreedMemoryBack()
{
#if defined(__GLIBC__)
  malloc_trim(0); // every arena, the worker threads' too
#endif
}
