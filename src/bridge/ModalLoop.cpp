#include "bridge/ModalLoop.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The loop step of the library's own message loop (Linux messaging), also used by its plug-in
// message thread.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

bool ModalLoop::runUntil(const std::function<bool()>& done, int timeoutMs)
{
    auto* messages = juce::MessageManager::getInstance();
    jassert(messages->isThisTheMessageThread());
    const auto end =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(juce::jmax(0, timeoutMs));
    while (!done())
    {
        if (messages->hasStopMessageBeenSent())
            return false;
        if (timeoutMs >= 0 && juce::Time::getMillisecondCounter() >= end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}
