/*
 * Gives observers an empty default hook that a dying Observable calls.
 */
#pragma once

namespace cv::audioprocessor
{
class IObserver
{
public:
    virtual void BeforeObserverableDie() {}
    virtual ~IObserver() = default;
};
} // namespace cv::audioprocessor
