#pragma once

#include <set>

namespace cv::audioprocessor
{
// A set of observers, called in ascending address order, each once. Not owned. Observers are
// added and removed on the message thread only.
template <class O> class Observable
{
public:
    using ObserversIterator = typename std::set<O*>::iterator;

    Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    virtual ~Observable()
    {
        for (O* observer : observers)
            observer->BeforeObserverableDie();
    }

    void addObserver(O* observer) { observers.insert(observer); }
    void removeObserver(O* observer) { observers.erase(observer); }
    ObserversIterator observersBegin() { return observers.begin(); }
    ObserversIterator observersEnd() { return observers.end(); }

protected:
    template <class F> void notifyObservers(F&& call)
    {
        for (O* observer : observers)
            call(observer);
    }

    std::set<O*> observers;
};
} // namespace cv::audioprocessor
