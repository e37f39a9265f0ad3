#pragma once

#include "engine/graph/IObserver.h"

namespace cv::audioprocessor
{
// Told of every change of an ObservableVector, with its lock held: must not edit that vector.
template <class T> class IVectorObserver : public IObserver
{
public:
    virtual void WillInsertEntry(int, T) {}
    virtual void EntryReplaced(int, T) {}
    virtual void EntryInserted(int, T) {}
    virtual void EntryRemoved(int, T) {}
    virtual void EntriesExchanged(int, int) {}
};
} // namespace cv::audioprocessor
