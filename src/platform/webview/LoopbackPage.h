#pragma once

#include <string>

namespace vexa
{
// The native side of a page the loopback server serves. Called on the server's threads, several
// at once; each call may block until the native side has answered.
class LoopbackPage
{
public:
    virtual ~LoopbackPage() = default;

    // The result text of one command of the page's bridge.
    virtual std::string nativeCommand(const std::string& name, const std::string& param) = 0;
    // A line the page logs.
    virtual void log(const std::string& text) = 0;
    // The page at `address` (without the run's token) has loaded.
    virtual void pageLoaded(const std::string& address) = 0;
};
} // namespace vexa
