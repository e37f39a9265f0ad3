#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace cv::audioprocessor
{
// Callbacks grouped by owner; trigger() calls owners in ascending address order, each owner's
// callbacks in the order added. Message and worker threads only.
class Event
{
public:
    void add(std::function<void()> fn, void* owner);
    void remove(void* owner);
    void trigger();

private:
    std::mutex mutex; // guards the map; callbacks run without it so they may edit the event
    std::map<void*, std::vector<std::function<void()>>> callbacks;
};
} // namespace cv::audioprocessor
