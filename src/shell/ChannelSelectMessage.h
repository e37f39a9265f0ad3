/*
 * A type-3 message whose text carries a behaviour name and no parameter.
 */
#pragma once

#include "shell/CVMessage.h"

class ChannelSelectMessage : public CVMessage
{
public:
    explicit ChannelSelectMessage(std::string behavior);
    std::string getData() const override;

    const std::string behavior;
};
