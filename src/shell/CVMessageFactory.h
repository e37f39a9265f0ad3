#pragma once

#include "shell/CVMessage.h"

#include <memory>
#include <string>

// The message a behaviour's name calls for.
class CVMessageFactory
{
public:
    static std::shared_ptr<CVMessage> createMessage(const std::string& name,
                                                    const Json::Value& value = Json::Value());
};
