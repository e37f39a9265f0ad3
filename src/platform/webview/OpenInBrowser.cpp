#include "platform/webview/OpenInBrowser.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <thread>

namespace vexa
{
bool OpenInBrowser::open(const std::string& address)
{
    auto process = std::make_unique<juce::ChildProcess>();
    // "--" is not understood by xdg-open; an address starting with "-" is refused instead.
    if (address.empty() || address.front() == '-' ||
        !process->start(juce::StringArray{"xdg-open", juce::String::fromUTF8(address.c_str())}, 0))
        return false;
    // Reaped off the caller's thread, so that no zombie is left.
    std::thread([child = std::move(process)] { child->waitForProcessToFinish(60000); }).detach();
    return true;
}
} // namespace vexa
