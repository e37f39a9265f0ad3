#pragma once

#include <json/json.h>

#include <string>

// An action a MIDI controller or program change triggers. The MIDI processor owns every
// instance and runs Do on the worker thread: the argument points to the controller value (an
// int) for a controller and is null for a program change.
class IBehavior
{
public:
    virtual ~IBehavior() = default;
    virtual void Do(void* argument) = 0;
    virtual std::string name() const = 0;
    // How an assignment is stored in midi.json and found again.
    virtual Json::Value getJsonIdentity() = 0;
};
