#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace solvar::test
{

/** Runs a function to its end on a new thread whose stack has the given size (a host's audio or
    message thread may have as little as 1 MiB, the default of a Windows thread). False when the
    thread could not be started. */
[[nodiscard]] inline bool runOnThreadWithStack (size_t stackBytes, std::function<void()> function)
{
    struct Runner final : juce::Thread
    {
        Runner (size_t bytes, std::function<void()> f) : juce::Thread ("test thread", bytes), work (std::move (f)) {}
        void run() override { work(); }
        std::function<void()> work;
    };

    Runner runner (stackBytes, std::move (function));
    return runner.startThread() && runner.waitForThreadToExit (-1);
}

/** The stack of a Windows thread unless the host asks for more. */
constexpr size_t windowsDefaultStack = 1024 * 1024;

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
