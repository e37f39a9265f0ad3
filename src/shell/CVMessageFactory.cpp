/*
 * Chooses the message type from the start of the behaviour's name, testing the prefixes in order;
 * a channel select keeps the name and drops the value.
 */
#include "shell/CVMessageFactory.h"

#include "shell/ChannelSelectMessage.h"
#include "shell/ControlMessage.h"
#include "shell/EmptyMessage.h"
#include "shell/PresetSwitchMessage.h"

std::shared_ptr<CVMessage> CVMessageFactory::createMessage(const std::string& name, const Json::Value& value)
{
    if (name.rfind("preset", 0) == 0)
        return std::make_shared<PresetSwitchMessage>(value);
    if (name.rfind("switch.ch", 0) == 0)
        return std::make_shared<ChannelSelectMessage>(name);
    if (!name.empty())
        return std::make_shared<ControlMessage>(name, value);
    // Reached only with an empty name.
    return std::make_shared<EmptyMessage>();
}
