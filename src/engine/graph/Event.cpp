/*
 * Stores callbacks by owner and calls them from a copy taken under the mutex. A callback can
 * therefore add or remove entries without deadlock; such edits count from the next trigger.
 */
#include "engine/graph/Event.h"

namespace cv::audioprocessor
{
void Event::add(std::function<void()> fn, void* owner)
{
    std::lock_guard<std::mutex> guard(mutex);
    callbacks[owner].push_back(std::move(fn));
}

void Event::remove(void* owner)
{
    std::lock_guard<std::mutex> guard(mutex);
    callbacks.erase(owner);
}

void Event::trigger()
{
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> guard(mutex);
        for (auto& [owner, list] : callbacks)
            due.insert(due.end(), list.begin(), list.end());
    }
    for (auto& fn : due)
        fn();
}
} // namespace cv::audioprocessor
