#pragma once

#include <json/json.h>

#include <string>

// A report to the page, queued by the editor for the notification thread. Types: 0 empty,
// 1 preset switch, 2 control, 3 channel select.
class CVMessage
{
public:
    CVMessage(int messageType, std::string text) : type(messageType), data(std::move(text)) {}
    virtual ~CVMessage() = default;
    virtual std::string getData() const = 0;

    // The library's multi-line form, ending with a line break ("null\n" for null).
    static std::string styled(const Json::Value& value);

    const int type;
    const std::string data;
};
