/*
 * Replaces the global operator new and delete for the whole binary, so that a thread can count its
 * own heap calls. The new forms end in allocate() and the delete forms in release(), which add to
 * the thread's running totals while t_armed is above zero. The totals are not reset: an
 * AllocationCounter notes them when it is built and reports the difference, so its counts must be
 * read on the thread that built it.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Plain thread_local integers: no constructor runs, so they are safe to touch from operator
// new at any time, even while a thread starts or ends.
thread_local std::size_t t_allocations = 0;
thread_local std::size_t t_deallocations = 0;
// A depth, not a flag: with two nested counters it goes 1, 2, 1, and the outer one goes on
// counting after the inner one ends.
thread_local int t_armed = 0;

void* allocate(std::size_t size, std::size_t alignment) noexcept
{
    // Counted before the memory is obtained, so a failed attempt counts too, and so does each
    // retry in allocateOrThrow().
    if (t_armed > 0)
        ++t_allocations;
    // malloc(0) may return null, which allocateOrThrow() would take for exhausted memory.
    if (size == 0)
        size = 1;
    // malloc already aligns for max_align_t. Only larger alignments, such as 64, reach
    // posix_memalign, which needs a power of two that is a multiple of the pointer size.
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    void* p = nullptr;
    return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

// The throwing forms: retry through the new-handler, as the standard operators do.
void* allocateOrThrow(std::size_t size, std::size_t alignment)
{
    for (;;)
    {
        if (void* p = allocate(size, alignment))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        // The handler has to free memory, install another handler or leave by throwing or ending
        // the program; if it just returns, the loop tries again.
        handler();
    }
}

void release(void* p) noexcept
{
    // Deleting null frees nothing, so it is not counted.
    if (p == nullptr)
        return;
    if (t_armed > 0)
        ++t_deallocations;
    std::free(p); // posix_memalign memory is freed with free() too
}

constexpr std::size_t kPlain = alignof(std::max_align_t);
} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow(size, kPlain);
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size, kPlain);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t al)
{
    return allocateOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al)
{
    return allocateOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(al));
}

void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(p);
}

namespace vexa::test
{
AllocationCounter::AllocationCounter() noexcept
    : allocationsAtStart(t_allocations), deallocationsAtStart(t_deallocations)
{
    ++t_armed;
}

AllocationCounter::~AllocationCounter()
{
    --t_armed;
}

std::size_t AllocationCounter::allocations() const noexcept
{
    return t_allocations - allocationsAtStart;
}

std::size_t AllocationCounter::deallocations() const noexcept
{
    return t_deallocations - deallocationsAtStart;
}
} // namespace vexa::test
