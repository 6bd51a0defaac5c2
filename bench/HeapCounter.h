#pragma once

// Counts the heap calls of a whole program: every global operator new and, on glibc without a
// sanitizer, every malloc, calloc and realloc too (Bullet allocates through malloc). Read the count
// before and after the code under watch:
//
//     const long before = lanesplit::heapCalls();
//     work();
//     const long calls = lanesplit::heapCalls() - before;
//
// The counting allocation functions replace the program's own, so they are defined once per
// program: exactly one source file of the executable defines LANESPLIT_HEAP_COUNTER_DEFINE before
// including this header; every other file includes it plainly for the counters.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace lanesplit {

namespace heap_counter {
inline std::atomic<long> allocations{0};
inline std::atomic<long> releases{0};
inline std::atomic<long> newCalls{0};
}  // namespace heap_counter

// Allocation calls so far (new, and malloc, calloc, realloc where those are counted).
inline long heapCalls() { return heap_counter::allocations.load(std::memory_order_relaxed); }
// Of those, the calls to operator new: the C++ code's own, apart from what C libraries (a GL
// driver, say) take through malloc.
inline long heapNewCalls() { return heap_counter::newCalls.load(std::memory_order_relaxed); }
// Release calls so far (delete, and free where that is counted); null pointers are not counted.
inline long heapFrees() { return heap_counter::releases.load(std::memory_order_relaxed); }

}  // namespace lanesplit

#ifdef LANESPLIT_HEAP_COUNTER_DEFINE

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LANESPLIT_HEAP_COUNTER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LANESPLIT_HEAP_COUNTER_SANITIZED 1
#endif
#endif

// With glibc, malloc and friends are taken over too and handed to glibc's own allocator. A
// sanitizer takes over malloc itself, so there only operator new is counted.
#if defined(__GLIBC__) && !defined(LANESPLIT_HEAP_COUNTER_SANITIZED)
#define LANESPLIT_HEAP_COUNTER_MALLOC 1
// glibc's own entry points, which the counting malloc forwards to (reserved names by design).
extern "C" {
void* __libc_malloc(std::size_t size);                           // NOLINT(bugprone-reserved-identifier)
void* __libc_calloc(std::size_t count, std::size_t size);        // NOLINT(bugprone-reserved-identifier)
void* __libc_realloc(void* pointer, std::size_t size);           // NOLINT(bugprone-reserved-identifier)
void* __libc_memalign(std::size_t alignment, std::size_t size);  // NOLINT(bugprone-reserved-identifier)
void __libc_free(void* pointer);                                 // NOLINT(bugprone-reserved-identifier)

void* malloc(std::size_t size) noexcept {
    lanesplit::heap_counter::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    lanesplit::heap_counter::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) noexcept {
    lanesplit::heap_counter::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
void free(void* pointer) noexcept {
    if (pointer) lanesplit::heap_counter::releases.fetch_add(1, std::memory_order_relaxed);
    __libc_free(pointer);
}
}
#endif

namespace lanesplit::heap_counter {

inline void* allocate(std::size_t size, std::size_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    newCalls.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
#ifdef LANESPLIT_HEAP_COUNTER_MALLOC
    // Straight to glibc, so the malloc above does not count the same call twice.
    void* pointer = alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size) : __libc_malloc(size);
#else
    void* pointer = alignment > alignof(std::max_align_t)
                        ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                        : std::malloc(size);
#endif
    return pointer;
}

inline void release(void* pointer) {
    if (!pointer) return;
    releases.fetch_add(1, std::memory_order_relaxed);
#ifdef LANESPLIT_HEAP_COUNTER_MALLOC
    __libc_free(pointer);
#else
    std::free(pointer);
#endif
}

inline void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    void* pointer = allocate(size, alignment);
    if (!pointer) throw std::bad_alloc();
    return pointer;
}

}  // namespace lanesplit::heap_counter

void* operator new(std::size_t size) { return lanesplit::heap_counter::allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return lanesplit::heap_counter::allocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return lanesplit::heap_counter::allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return lanesplit::heap_counter::allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return lanesplit::heap_counter::allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return lanesplit::heap_counter::allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return lanesplit::heap_counter::allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return lanesplit::heap_counter::allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* pointer) noexcept { lanesplit::heap_counter::release(pointer); }
void operator delete[](void* pointer) noexcept { lanesplit::heap_counter::release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { lanesplit::heap_counter::release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { lanesplit::heap_counter::release(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { lanesplit::heap_counter::release(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { lanesplit::heap_counter::release(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    lanesplit::heap_counter::release(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    lanesplit::heap_counter::release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept { lanesplit::heap_counter::release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { lanesplit::heap_counter::release(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    lanesplit::heap_counter::release(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    lanesplit::heap_counter::release(pointer);
}

#endif  // LANESPLIT_HEAP_COUNTER_DEFINE
