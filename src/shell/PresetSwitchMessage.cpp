/*
 * Styles the path into text for the base message at construction.
 */
#include "shell/PresetSwitchMessage.h"

PresetSwitchMessage::PresetSwitchMessage(const Json::Value& path) : CVMessage(1, styled(path)) {}

std::string PresetSwitchMessage::getData() const
{
    return data;
}
