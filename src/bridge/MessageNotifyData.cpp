/*
 * Collects messages and parameter changes under one lock and wakes the consumer through an event,
 * which stays signalled until a wait or a reset takes it.
 */
#include "bridge/MessageNotifyData.h"

#include "shell/CVMessage.h"

using Hold = std::lock_guard<std::recursive_mutex>;

void MessageNotifyData::insert(Message message)
{
    const Hold hold(mutex);
    incoming.push_back(std::move(message));
    event.signal();
}

void MessageNotifyData::updateParam(const SPIndex& index, int parameter, float value)
{
    if (index.section < 0 || index.row < 0)
        return;
    const Hold hold(mutex);
    // A later value replaces an unsent one: 0.2 and then 0.7 reports only 0.7.
    changes[index][parameter] = value;
    event.signal();
}

void MessageNotifyData::clear()
{
    const Hold hold(mutex);
    incoming.clear();
    changes.clear();
}

bool MessageNotifyData::isEmpty()
{
    const Hold hold(mutex);
    return incoming.empty() && changes.empty();
}

void MessageNotifyData::wait()
{
    event.wait(-1);
}

void MessageNotifyData::exit()
{
    clear();
    event.signal();
}

MessageNotifyData::Queue& MessageNotifyData::getMessageQueue()
{
    const Hold hold(mutex);
    for (Message& message : incoming)
        outgoing.push_back(std::move(message));
    incoming.clear();
    // This also drops the signal for changes still recorded, so the consumer must check isEmpty()
    // before it waits.
    event.reset();
    return outgoing;
}

MessageNotifyData::ChangeMap MessageNotifyData::getFxChangeMap()
{
    ChangeMap taken;
    const Hold hold(mutex);
    event.reset();
    taken.swap(changes);
    return taken;
}
