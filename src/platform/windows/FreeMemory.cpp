#include "platform/FreeMemory.h"

#include <malloc.h>

void GiveFreedMemoryBack()
{
  _heapmin();
}
