#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#if defined(__linux__)
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace solvar::test
{

/** Runs a function to its end on a new thread whose stack has the given size (a host's audio or
    message thread may have as little as 1 MiB, the default of a Windows thread). False when the
    thread could not be started. */
[[nodiscard]] inline bool runOnThreadWithStack (size_t stackBytes, std::function<void()> function)
{
#if defined(__linux__)
    // glibc hands a new thread a cached stack of up to four times the size asked for, so the thread
    // gets a stack of its own here: exactly as large, with a page below it that faults on overflow.
    const auto page = (size_t) sysconf (_SC_PAGESIZE);
    const auto usable = (stackBytes + page - 1) / page * page;
    const auto mappedBytes = usable + page;
    void* mapping = mmap (nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);

    if (mapping == MAP_FAILED)
        return false;

    pthread_attr_t attributes;
    pthread_t thread;
    bool started = mprotect (mapping, page, PROT_NONE) == 0 && pthread_attr_init (&attributes) == 0;

    if (started)
    {
        const auto entry = [] (void* f) -> void*
        {
            (*static_cast<std::function<void()>*> (f))();
            return nullptr;
        };

        started = pthread_attr_setstack (&attributes, static_cast<char*> (mapping) + page, usable) == 0 &&
                  pthread_create (&thread, &attributes, entry, &function) == 0;
        pthread_attr_destroy (&attributes);

        if (started)
            pthread_join (thread, nullptr);
    }

    munmap (mapping, mappedBytes);
    return started;
#else
    struct Runner final : juce::Thread
    {
        Runner (size_t bytes, std::function<void()> f) : juce::Thread ("test thread", bytes), work (std::move (f)) {}
        void run() override { work(); }
        std::function<void()> work;
    };

    Runner runner (stackBytes, std::move (function));
    return runner.startThread() && runner.waitForThreadToExit (-1);
#endif
}

/** The stack of a Windows thread unless the host asks for more. */
constexpr size_t windowsDefaultStack = 1024 * 1024;

/** The stack the tests give the audio thread, half of the smallest common default. */
constexpr size_t smallStackBytes = windowsDefaultStack / 2;

/** A stack that holds as many frames as the given one does in a release build: AddressSanitizer's
    frames are several times larger. */
constexpr size_t stackForFramesOf (size_t releaseBytes)
{
#if defined(__SANITIZE_ADDRESS__)
    return releaseBytes * 4;
#else
    return releaseBytes;
#endif
}

} // namespace solvar::test
