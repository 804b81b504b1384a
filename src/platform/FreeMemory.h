#pragma once
// A change decodes and composes pictures of many megabytes on worker threads; the allocator
// keeps what they freed for later use, so the idle program would stay at its peak. This gives
// the free memory back to the system.

void GiveFreedMemoryBack();
// Called once at start: buffers of a picture's size get memory of their own, which goes back to
// the system as soon as they are freed, rather than staying in the heap of the thread that made
// them (which nothing can trim).
void KeepLargeBuffersOffTheHeap();
