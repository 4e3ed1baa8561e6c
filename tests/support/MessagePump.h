#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// The plug-in and its unit tests are built without modal loops, so MessageManager::runDispatchLoopUntil
// does not exist there; this is the call with which that loop delivers one message.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace solvar::test
{

/** Delivers the messages that are waiting on the message thread's queue, for about the given time. */
inline void dispatchMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    do
    {
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

/** Runs the message loop until the condition holds or about two seconds have passed. */
inline bool pumpMessagesUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 200; ++i)
    {
        if (condition())
            return true;

        dispatchMessages (10);
    }

    return condition();
}

} // namespace solvar::test
