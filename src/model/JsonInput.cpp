/*
 * Turns untrusted JSON text into values without letting the library's exceptions out. Text is
 * first made valid UTF-8 and parsed under a depth limit; a refusal is logged on one line and
 * leaves the output null. Callers then pick members, where absence reads as null, and convert them
 * through checks on type and range. No state is kept between calls.
 */
#include "model/JsonInput.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/Utf8Conversion.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace
{
// The library's error report on one line.
std::string oneLine(std::string text)
{
    // Line breaks become spaces so that a report of several lines stays one log entry; those at
    // the end are trimmed below.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The kinds the library can turn into a number or boolean. It throws for strings, arrays and
// objects, so the conversions test this first.
bool scalar(const Json::Value& value)
{
    return value.isNull() || value.isBool() || value.isNumeric();
}

// An integer conversion of the library, taken only when the library says it fits.
template <class T>
bool convert(const Json::Value& value, Json::ValueType type, T (Json::Value::*as)() const, T& out) noexcept
{
    try
    {
        // The range test depends on the target: 3000000000 is refused as int but accepted as
        // unsigned. A real within range is truncated, so 2.7 gives 2.
        if (!scalar(value) || !value.isConvertibleTo(type))
            return false;
        out = (value.*as)();
        return true;
    }
    catch (const std::exception&)
    {
        // The function is noexcept, so an exception that escaped would end the program; it becomes
        // a refusal instead.
        return false;
    }
}

bool readInto(const std::string& text, Json::Value& out, std::string& errors)
{
    try
    {
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        builder["collectComments"] = false;
        builder["stackLimit"] = JsonInput::kMaxDepth;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        // The repaired copy needs a name because the parser is given pointers into it.
        const std::string valid = validUtf8(text); // every string read is valid text
        return reader->parse(valid.data(), valid.data() + valid.size(), &out, &errors);
    }
    catch (const std::exception& e)
    {
        errors = e.what(); // the library throws when nesting passes the stack limit
    }
    catch (...)
    {
        errors = "unknown error";
    }
    return false;
}
} // namespace

bool JsonInput::parse(const std::string& text, Json::Value& out, const char* what) noexcept
{
    std::string errors;
    if (readInto(text, out, errors))
        return true;
    // A failed parse can leave partial content behind, so the output is reset before returning.
    out = Json::Value();
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: not read, the JSON is invalid: %s", what,
                         oneLine(errors).c_str());
    return false;
}

bool JsonInput::parseObject(const std::string& text, Json::Value& out, const char* what) noexcept
{
    if (!parse(text, out, what))
        return false;
    if (out.isObject())
        return true;
    // The type is logged before the reset below, which would turn it into "null". A text such as
    // "[1]" parses but ends here.
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: not read, the JSON is %s, not an object", what,
                         typeName(out));
    out = Json::Value();
    return false;
}

const Json::Value& JsonInput::member(const Json::Value& object, const char* name) noexcept
{
    if (!object.isObject() || name == nullptr)
        return Json::Value::nullSingleton();
    // The result refers into `object` or to the library's shared null, so it must not outlive
    // `object`. Unlike the non-const operator[], find adds no member.
    const Json::Value* found = object.find(name, name + std::char_traits<char>::length(name));
    return found != nullptr ? *found : Json::Value::nullSingleton();
}

const Json::Value& JsonInput::member(const Json::Value& object, const std::string& name) noexcept
{
    if (!object.isObject())
        return Json::Value::nullSingleton();
    // Passing the end pointer lets a name with embedded zero bytes match in full.
    const Json::Value* found = object.find(name.data(), name.data() + name.size());
    return found != nullptr ? *found : Json::Value::nullSingleton();
}

std::string JsonInput::text(const Json::Value& value)
{
    // Arrays and objects are screened out because asString throws for them.
    return value.isString() || value.isNumeric() || value.isBool() ? value.asString() : std::string();
}

bool JsonInput::toFloat(const Json::Value& value, float& out) noexcept
{
    if (!scalar(value))
        return false;
    const double d = value.asDouble();
    // The check is made in double, before narrowing: 1e39 is a valid double but does not fit a
    // float.
    if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) // also false for NaN
        return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonInput::toInt(const Json::Value& value, int& out) noexcept
{
    return convert(value, Json::intValue, &Json::Value::asInt, out);
}

bool JsonInput::toUInt(const Json::Value& value, unsigned int& out) noexcept
{
    return convert(value, Json::uintValue, &Json::Value::asUInt, out);
}

bool JsonInput::toBool(const Json::Value& value, bool& out) noexcept
{
    if (!scalar(value))
        return false;
    // Nonzero numbers such as 0.5 read as true, while the string "true" was already refused above.
    out = value.asBool();
    return true;
}

const char* JsonInput::typeName(const Json::Value& value) noexcept
{
    switch (value.type())
    {
    case Json::nullValue:
        return "null";
    case Json::intValue:
    case Json::uintValue:
        return "integer";
    case Json::realValue:
        return "real";
    case Json::stringValue:
        return "string";
    case Json::booleanValue:
        return "boolean";
    case Json::arrayValue:
        return "array";
    case Json::objectValue:
        return "object";
    }
    return "unknown";
}
