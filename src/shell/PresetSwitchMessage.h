#pragma once

#include "shell/CVMessage.h"

// Carries the signal path after a preset switch.
class PresetSwitchMessage : public CVMessage
{
public:
    explicit PresetSwitchMessage(const Json::Value& path);
    std::string getData() const override;
};
