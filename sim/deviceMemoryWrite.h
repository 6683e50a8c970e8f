#pragma once
// Host memory the board writes by DMA: the device's stores are outside the
// program's memory model. The driver reads such memory without a lock and
// relies on the protocol (record headers, acknowledges, trailers) to find a
// copy in progress, which the thread sanitizer cannot know; under it the
// board's stores are not tracked.

#include <cstddef>
#include <cstring>

// g++ says it builds under the thread sanitizer with a macro, clang with a feature.
#if defined(__SANITIZE_THREAD__)
#define DIO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DIO_THREAD_SANITIZER 1
#endif
#endif

#if defined(DIO_THREAD_SANITIZER)
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
#endif

namespace nSim {

inline void deviceMemoryWrite(void* destination, const void* source, std::size_t bytes)
{
#if defined(DIO_THREAD_SANITIZER)
    AnnotateIgnoreWritesBegin("", 0);
#endif
    std::memcpy(destination, source, bytes);
#if defined(DIO_THREAD_SANITIZER)
    AnnotateIgnoreWritesEnd("", 0);
#endif
}

} // namespace nSim
