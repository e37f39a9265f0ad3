/*
 * The type-0 message, made when a behaviour's name is empty.
 */
#pragma once

#include "shell/CVMessage.h"

class EmptyMessage : public CVMessage
{
public:
    EmptyMessage();
    std::string getData() const override;
};
