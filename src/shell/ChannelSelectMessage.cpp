/*
 * Builds the report from the name alone; the base's "{}" stays out of it.
 */
#include "shell/ChannelSelectMessage.h"

ChannelSelectMessage::ChannelSelectMessage(std::string name) : CVMessage(3, "{}"), behavior(std::move(name))
{
}

std::string ChannelSelectMessage::getData() const
{
    return "{ behavior: '" + behavior + "'}";
}
