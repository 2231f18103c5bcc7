// Heap probe for allocation checks: the test binary defines the C allocation functions
// and the global operator new/delete itself, so every allocation of the process (the
// analysis library's included, which the loader binds to these definitions) passes
// through here. While the probe is armed each call is recorded; it can also be told to
// refuse allocations. Records live in a fixed array: the probe itself never allocates.
#ifndef DAR_TESTS_HARDENING_COUNTING_ALLOCATOR_H
#define DAR_TESTS_HARDENING_COUNTING_ALLOCATOR_H

#include <cstddef>

namespace heapprobe {

enum class Op { Malloc, Calloc, Realloc, AlignedAlloc, Free, New, Delete };

struct Event {
    Op op;
    void *ptr;        // the block returned, or the block released / reallocated
    std::size_t size; // bytes asked for (calloc: count times size); 0 for releases
};

bool isAllocation(Op op);

// Starts recording (and forgets earlier records); stops recording.
void arm();
void disarm();

// When set, every allocation made while armed fails (returns null, or throws
// std::bad_alloc from the throwing operator new).
void refuseAllocations(bool refuse);

int eventCount();
const Event &event(int index);
// Calls beyond the record capacity (recorded as counted only).
bool overflowed();

} // namespace heapprobe

#endif
