/*
 * Hands scripts from the pushing threads to the one that pops them, with one mutex guarding the
 * deque and the wake counter, and a condition variable signalled after an insertion or a wake.
 */
#include "platform/webview/ScriptQueue.h"

namespace vexa
{
size_t ScriptQueue::push(std::string script)
{
    size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The emptiness test matters for a capacity of 0: the loop ends and the new script is
        // queued all the same.
        while (!scripts.empty() && scripts.size() >= capacity)
        {
            scripts.pop_front();
            ++dropped;
        }
        scripts.push_back(std::move(script));
    }
    ready.notify_one();
    return dropped;
}

void ScriptQueue::pushFront(std::string script)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (scripts.size() >= capacity)
            return;
        scripts.push_front(std::move(script));
    }
    ready.notify_one();
}

std::optional<std::string> ScriptQueue::pop(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex);
    // The count is compared with its value on entry, so an earlier wake() has no effect here. A
    // wake during the wait wins over a waiting script, which stays queued.
    const unsigned seen = wakeups;
    ready.wait_for(lock, timeout, [&] { return !scripts.empty() || wakeups != seen; });
    if (scripts.empty() || wakeups != seen)
        return std::nullopt;
    std::string script = std::move(scripts.front());
    scripts.pop_front();
    return script;
}

void ScriptQueue::wake()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++wakeups;
    }
    ready.notify_all();
}

size_t ScriptQueue::size() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return scripts.size();
}
} // namespace vexa
