// Memory a long test run holds, for the tests that play on and on and check it stays flat.
#pragma once
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define STUDIO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STUDIO_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef STUDIO_ADDRESS_SANITIZER
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace memory_use {

inline long ResidentBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Bytes of heap in use. Under the address sanitizer freed blocks wait in its
// quarantine, which is resident but not in use, so the resident size says
// nothing there and this count is what stays flat.
inline long HeapInUse() {
#ifdef STUDIO_ADDRESS_SANITIZER
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

}  // namespace memory_use
