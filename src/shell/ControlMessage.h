/*
 * A type-2 message pairing a behaviour's name with its value as JSON text.
 */
#pragma once

#include "shell/CVMessage.h"

class ControlMessage : public CVMessage
{
public:
    ControlMessage(std::string behavior, const Json::Value& param);
    std::string getData() const override;

    const std::string behavior;
};
