// Definitions of the allocation functions that take precedence over the C run-time's for
// the whole process. Each forwards to glibc's own entry points (__libc_*), which every
// glibc exports for exactly this purpose, and records the call while the probe is armed.
#include "counting_allocator.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *ptr, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
void *__libc_valloc(std::size_t size);
void *__libc_pvalloc(std::size_t size);
void __libc_free(void *ptr);
}

namespace heapprobe {
namespace {

constexpr int kCapacity = 4096;
Event events[kCapacity];
int count = 0;
bool armed = false;
bool refusing = false;
bool lost = false;

void record(Op op, void *ptr, std::size_t size) {
    if (!armed) return;
    if (count < kCapacity) {
        events[count++] = Event{op, ptr, size};
    } else {
        lost = true;
    }
}

bool refuse() {
    return armed && refusing;
}

// Allocation with the probe's refusal applied, then recorded.
template <typename F> void *allocate(Op op, std::size_t size, F &&run) {
    void *p = refuse() ? nullptr : run();
    record(op, p, size);
    return p;
}

} // namespace

bool isAllocation(Op op) {
    return op != Op::Free && op != Op::Delete;
}

void arm() {
    count = 0;
    lost = false;
    armed = true;
}

void disarm() {
    armed = false;
}

void refuseAllocations(bool refuse) {
    refusing = refuse;
}

int eventCount() {
    return count;
}

const Event &event(int index) {
    return events[index];
}

bool overflowed() {
    return lost;
}

} // namespace heapprobe

using heapprobe::Op;

extern "C" {

void *malloc(std::size_t size) {
    return heapprobe::allocate(Op::Malloc, size, [&] { return __libc_malloc(size); });
}

void *calloc(std::size_t n, std::size_t size) {
    // The product as the run-time sees it; an overflowing product fails inside glibc.
    const std::size_t bytes = n * size;
    return heapprobe::allocate(Op::Calloc, bytes, [&] { return __libc_calloc(n, size); });
}

void *realloc(void *ptr, std::size_t size) {
    return heapprobe::allocate(Op::Realloc, size, [&] { return __libc_realloc(ptr, size); });
}

void *reallocarray(void *ptr, std::size_t n, std::size_t size) {
    if (size != 0 && n > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(ptr, n * size);
}

void free(void *ptr) {
    heapprobe::record(Op::Free, ptr, 0);
    __libc_free(ptr);
}

void *memalign(std::size_t alignment, std::size_t size) {
    return heapprobe::allocate(Op::AlignedAlloc, size,
                               [&] { return __libc_memalign(alignment, size); });
}

void *aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void **out, std::size_t alignment, std::size_t size) {
    void *p = memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

void *valloc(std::size_t size) {
    return heapprobe::allocate(Op::AlignedAlloc, size, [&] { return __libc_valloc(size); });
}

void *pvalloc(std::size_t size) {
    return heapprobe::allocate(Op::AlignedAlloc, size, [&] { return __libc_pvalloc(size); });
}

} // extern "C"

// ---- Global operator new and delete --------------------------------------------------

namespace {

void *newBlock(std::size_t size, std::size_t alignment) {
    return heapprobe::allocate(Op::New, size, [&] {
        return alignment <= alignof(std::max_align_t) ? __libc_malloc(size == 0 ? 1 : size)
                                                      : __libc_memalign(alignment, size);
    });
}

void *newOrThrow(std::size_t size, std::size_t alignment) {
    void *p = newBlock(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void deleteBlock(void *ptr) {
    heapprobe::record(Op::Delete, ptr, 0);
    __libc_free(ptr);
}

constexpr std::size_t kDefault = alignof(std::max_align_t);

} // namespace

void *operator new(std::size_t size) {
    return newOrThrow(size, kDefault);
}
void *operator new[](std::size_t size) {
    return newOrThrow(size, kDefault);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    return newBlock(size, kDefault);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    return newBlock(size, kDefault);
}
void *operator new(std::size_t size, std::align_val_t al) {
    return newOrThrow(size, static_cast<std::size_t>(al));
}
void *operator new[](std::size_t size, std::align_val_t al) {
    return newOrThrow(size, static_cast<std::size_t>(al));
}
void *operator new(std::size_t size, std::align_val_t al, const std::nothrow_t &) noexcept {
    return newBlock(size, static_cast<std::size_t>(al));
}
void *operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t &) noexcept {
    return newBlock(size, static_cast<std::size_t>(al));
}

void operator delete(void *p) noexcept {
    deleteBlock(p);
}
void operator delete[](void *p) noexcept {
    deleteBlock(p);
}
void operator delete(void *p, std::size_t) noexcept {
    deleteBlock(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    deleteBlock(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
    deleteBlock(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
    deleteBlock(p);
}
void operator delete(void *p, std::align_val_t) noexcept {
    deleteBlock(p);
}
void operator delete[](void *p, std::align_val_t) noexcept {
    deleteBlock(p);
}
void operator delete(void *p, std::size_t, std::align_val_t) noexcept {
    deleteBlock(p);
}
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept {
    deleteBlock(p);
}
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept {
    deleteBlock(p);
}
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept {
    deleteBlock(p);
}
