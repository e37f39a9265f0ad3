/*
 * Renders the value once, at construction; getData then wraps that text with the name.
 */
#include "shell/ControlMessage.h"

ControlMessage::ControlMessage(std::string name, const Json::Value& param)
    : CVMessage(2, styled(param)), behavior(std::move(name))
{
}

std::string ControlMessage::getData() const
{
    return "{ behavior: '" + behavior + "', param: " + data + " }";
}
