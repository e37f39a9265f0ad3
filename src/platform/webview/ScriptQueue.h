#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace vexa
{
// The scripts waiting for the page's event stream, oldest first. Bounded: a push onto a full
// queue drops the oldest script. Any thread may push; the stream's thread pops.
class ScriptQueue
{
public:
    explicit ScriptQueue(size_t limit) : capacity(limit) {}

    // Never waits for a reader. Returns how many scripts were dropped to make room (0 or 1).
    size_t push(std::string script);
    // Puts back a script a reader could not deliver, ahead of the others; on a full queue it is
    // the oldest and is dropped.
    void pushFront(std::string script);
    // The oldest script, waiting up to `timeout` for one; none when the time passed or wake() was
    // called.
    std::optional<std::string> pop(std::chrono::milliseconds timeout);
    // Ends every pop() waiting now.
    void wake();
    size_t size() const;

private:
    const size_t capacity;
    mutable std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> scripts;
    unsigned wakeups = 0;
};
} // namespace vexa
