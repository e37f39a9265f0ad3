#pragma once

#include "engine/graph/IVectorObserver.h"
#include "engine/graph/Observable.h"
#include "model/CppLock.h"
#include "model/ScopeLock.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace cv::audioprocessor
{
// A list that locks itself for every change and tells its observers, with the lock held.
// An owning vector destroys what it removes or replaces, after releasing the lock, so that a
// thread waiting for the lock never waits for a destructor. Destroying the vector destroys
// nothing. Indices outside the list are ignored.
template <class T> class ObservableVector : public Observable<IVectorObserver<T>>
{
public:
    ObservableVector() { items.reserve(16); }
    ~ObservableVector() override = default;

    virtual void Replace(int i, const T& item)
    {
        T old{};
        {
            ScopeLock hold(lock);
            old = replaceLocked(i, item);
        }
        dispose(old);
    }

    virtual void Insert(int i, const T& item)
    {
        ScopeLock hold(lock);
        insertLocked(i, item);
    }

    virtual void Remove(int i) { dispose(take(i)); }

    virtual void Exchange(int i, int j)
    {
        if (i == j)
            return;
        ScopeLock hold(lock);
        exchangeLocked(i, j);
    }

    // Takes the item at i out without destroying it; T{} for a bad index.
    T take(int i)
    {
        ScopeLock hold(lock);
        return removeLocked(i);
    }

    int count() const noexcept { return static_cast<int>(items.size()); }
    bool validIndex(int i) const noexcept { return i >= 0 && i < count(); }
    // No lock: the audio thread reads under `lock`; other readers rely on the path lock.
    T itemAt(int i) const { return validIndex(i) ? items[static_cast<size_t>(i)] : T{}; }

    // The edits themselves, for callers that hold `lock` and make several changes at once.
    bool insertLocked(int i, const T& item)
    {
        if (i < 0 || i > count())
            return false;
        this->notifyObservers([&](IVectorObserver<T>* o) { o->WillInsertEntry(i, item); });
        items.insert(items.begin() + i, item);
        this->notifyObservers([&](IVectorObserver<T>* o) { o->EntryInserted(i, item); });
        return true;
    }

    T removeLocked(int i)
    {
        if (!validIndex(i))
            return T{};
        T removed = std::move(items[static_cast<size_t>(i)]);
        items.erase(items.begin() + i);
        this->notifyObservers([&](IVectorObserver<T>* o) { o->EntryRemoved(i, removed); });
        return removed;
    }

    T replaceLocked(int i, const T& item)
    {
        if (!validIndex(i))
            return T{};
        T old = std::exchange(items[static_cast<size_t>(i)], item);
        this->notifyObservers([&](IVectorObserver<T>* o) { o->EntryReplaced(i, item); });
        return old;
    }

    bool exchangeLocked(int i, int j)
    {
        if (i == j || !validIndex(i) || !validIndex(j))
            return false;
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
        this->notifyObservers([&](IVectorObserver<T>* o) { o->EntriesExchanged(i, j); });
        return true;
    }

    // Destroys an item taken out of an owning vector (never with `lock` held).
    void dispose(T item)
    {
        if constexpr (std::is_pointer_v<T>)
            if (ownsItems)
                delete item;
    }

    CppLock lock;
    std::vector<T> items;
    bool ownsItems = false;
};
} // namespace cv::audioprocessor
