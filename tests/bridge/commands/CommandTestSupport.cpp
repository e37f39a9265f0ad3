/*
 * Supports command tests with a message loop beside a worker thread and a count of captured log
 * lines.
 */
#include "commands/CommandTestSupport.h"

#include "LogCapture.h"

#include <juce_events/juce_events.h>

#include <thread>

namespace vexa::test
{
void withMessageLoop(const std::function<void()>& calls)
{
    auto* messages = juce::MessageManager::getInstance();
    std::thread caller(
        [&]
        {
            calls();
            // Stopped only after the calls return, since they may wait for work that the loop on
            // the other thread performs.
            messages->stopDispatchLoop();
        });
    messages->runDispatchLoop();
    caller.join();
    juce::MessageManager::deleteInstance();
}

int logLinesWith(const std::string& text)
{
    int count = 0;
    for (const std::string& line : LogCapture::instance().take())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}
} // namespace vexa::test
