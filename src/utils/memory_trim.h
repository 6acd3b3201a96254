#pragma once

#include <QtGlobal>

// After a screen that showed a very large record has gone, the allocator keeps the pages it freed
// for later use, and the console's resident memory stays where it peaked. release() gives them back.
namespace MemoryTrim {

// A record with this many entries, or a text of this many bytes, is large enough to be worth it.
inline constexpr qsizetype kLargeEntries = 2000;
inline constexpr qsizetype kLargeBytes = 1 << 20;

// Once control is back in the event loop (the screen's parts deleted), returns the allocator's free
// memory to the system on a worker thread (glibc's malloc_trim); calls made before it has run make
// one. Does nothing where the allocator has no such call.
void release();

} // namespace MemoryTrim
