#pragma once
// A change decodes and composes pictures of many megabytes on worker threads; the allocator
// keeps what they freed for later use, so the idle program would stay at its peak. This gives
// the free memory back to the system.

void GiveFreedMemoryBack();
