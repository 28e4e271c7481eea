/*
 * Measures heap use through the address sanitizer's allocation hooks. A measurement clears the
 * shared maximum, raises the watching flag, runs the caller's code and lowers the flag; meanwhile
 * the hook raises the maximum from whichever thread allocates. Without the sanitizer the code
 * still runs, but the figures are 0.
 */
#include "support/AllocationWatch.h"

#include <atomic>

#if TK_SANITIZE
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
std::atomic<bool> s_watching{false};
std::atomic<size_t> s_largest{0};

[[maybe_unused]] void OnAllocation(const volatile void*, size_t size)
{
    if (!s_watching.load(std::memory_order_relaxed)) return;
    size_t largest = s_largest.load(std::memory_order_relaxed);
    // A failed exchange reloads largest, so the loop ends once this size is stored or the maximum
    // has reached it: 64 against a stored 100 never enters.
    while (size > largest && !s_largest.compare_exchange_weak(largest, size))
    {
    }
}

[[maybe_unused]] void OnFree(const volatile void*) {}

bool Install()
{
#if TK_SANITIZE
    // The sanitizer keeps a handful of hook pairs (both must be given) for the life of the process and never drops
    // one: installed once.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree) != 0;
    return installed;
#else
    return false;
#endif
}
} // namespace

bool AllocationWatch_Available()
{
    return Install();
}

size_t AllocationWatch_Largest(const std::function<void()>& run)
{
    const bool watched = Install();
    s_largest = 0;
    s_watching = watched;
    run();
    s_watching = false;
    return watched ? s_largest.load() : 0;
}

size_t AllocationWatch_InUse()
{
#if TK_SANITIZE
    return __sanitizer_get_current_allocated_bytes();
#else
    return 0;
#endif
}
