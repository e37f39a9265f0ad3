#pragma once

#include "engine/path/SPIndex.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>

class CVMessage;

// The mailbox between the worker, which records what MIDI control and host automation changed,
// and the notification thread, which reports it to the page in batches. Producers hold the lock
// only to record; the thread takes everything out under it and builds its batch from the copy.
class MessageNotifyData
{
public:
    using Message = std::shared_ptr<CVMessage>;
    using Queue = std::deque<Message>;
    // Per block (by section, then row) the newest value of each changed parameter.
    using ChangeMap = std::map<SPIndex, std::map<int, float>>;

    void insert(Message message);
    // Ignored for a negative section or row.
    void updateParam(const SPIndex& index, int parameter, float value);
    // The outgoing queue is the thread's and stays.
    void clear();
    bool isEmpty();
    // Without a time-out; a producer or exit() ends it.
    void wait();
    void exit();

    // Moves the incoming messages behind the thread's own; the returned queue is the thread's.
    Queue& getMessageQueue();
    ChangeMap getFxChangeMap();

private:
    std::recursive_mutex mutex;
    juce::WaitableEvent event{false};
    Queue incoming;
    Queue outgoing;
    ChangeMap changes;
};
