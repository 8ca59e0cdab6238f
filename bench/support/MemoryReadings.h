#pragma once
// What the benchmarks say of the process's memory.

#include <cstddef>

// The resident set now, in KiB.
long ResidentKiB();
// The largest the resident set has been since the process started, in KiB.
long PeakRssKiB();
// Bytes the allocator has handed out and not yet had back.
size_t HeapInUse();
