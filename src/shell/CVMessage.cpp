/*
 * Renders a JSON value as indented text for message payloads.
 */
#include "shell/CVMessage.h"

std::string CVMessage::styled(const Json::Value& value)
{
    return Json::StyledWriter().write(value);
}
