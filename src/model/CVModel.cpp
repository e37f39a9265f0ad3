/*
 * Holds named values in a property map and tells observers, by event name, when one is set. set
 * goes through _innerSet, which stores the value with silentSet and then triggers the property's
 * change event; get and the typed getters go through _get, which follows slash-separated paths
 * into nested models. Reading JSON ends in readProperty, where the kind of the value already
 * stored decides how the member is converted, so a property must exist before JSON can fill it.
 */
#include "model/CVModel.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/CVModelHelpers.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"

namespace
{
// Booleans as the model reads them: texts, arrays and objects count as true when not empty.
bool jsonToBool(const Json::Value& member)
{
    // Even the text "false" reads as true; null gives false, and a number is true unless it is 0.
    if (member.isString())
        return !member.asString().empty();
    if (member.isArray() || member.isObject())
        return !member.empty();
    return member.asBool();
}

// The text a string property takes from a JSON member; false to leave the property as it is.
bool jsonToText(const Json::Value& member, std::string& text)
{
    switch (member.type())
    {
    case Json::stringValue:
        text = member.asString();
        return true;
    case Json::intValue:
        text = std::to_string(member.asLargestInt());
        return true;
    case Json::uintValue:
        text = std::to_string(member.asLargestUInt());
        return true;
    case Json::realValue:
        // to_string writes six decimals: 0.5 becomes "0.500000".
        text = std::to_string(member.asDouble());
        return true;
    case Json::nullValue:
    case Json::booleanValue:
    case Json::arrayValue:
    case Json::objectValue:
        return false;
    }
    return false;
}
} // namespace

CVPropertyMap CVModel::defaults()
{
    return {};
}

CVModel::~CVModel() = default;

std::string CVModel::description()
{
    return "CVModel";
}

void CVModel::init()
{
    // Replaces the whole map, so values set before init are lost; observers stay registered and
    // hear nothing.
    properties = defaults();
}

void CVModel::init(const CVPropertyMap& values)
{
    init();
    properties.insert(values.begin(), values.end()); // defaults keep their values
}

void CVModel::on(std::string event, void* observer, CVEventCallback callback)
{
    // observer is the key that off compares, and it is handed back to the callback. Registering
    // twice gives two calls per event.
    events[event].emplace_back(observer, std::move(callback));
}

void CVModel::onPropertyChange(std::string name, void* observer, CVEventCallback callback)
{
    on(eventNameOfChangeProperty(name), observer, std::move(callback));
}

void CVModel::fireAndObserveOnPropertyChange(std::string name, void* observer, CVEventCallback callback,
                                             std::shared_ptr<CVVariant> fallback)
{
    const auto found = properties.find(name);
    std::shared_ptr<CVVariant> value = found != properties.end() ? found->second : fallback;
    // Registered before the trigger, so the new observer gets the current value at once; observers
    // already on this property are called again too. The event carries no "oldValue", and fallback
    // is passed on but not stored.
    onPropertyChange(name, observer, std::move(callback));
    trigger(eventNameOfChangeProperty(name), {{"newValue", value}});
}

void CVModel::offPropertyChange(std::string name, void* observer)
{
    off(eventNameOfChangeProperty(name), observer);
}

void CVModel::off(std::string event, void* observer)
{
    const auto found = events.find(event);
    if (found == events.end())
        return;
    std::erase_if(found->second, [observer](const auto& entry) { return entry.first == observer; });
}

void CVModel::offAllFrom(void* observer)
{
    std::vector<std::string> names;
    for (const auto& entry : events)
        names.push_back(entry.first);
    for (const std::string& name : names)
        off(name, observer);
}

void CVModel::trigger(std::string event, const CVPropertyMap& args)
{
    const auto found = events.find(event);
    if (found == events.end())
        return;
    // A copy: callbacks may add or remove observers of this event while it is dispatched.
    const auto callbacks = found->second;
    // Callbacks run in order of registration. One removed by an earlier callback is still called
    // this time, because the copy holds it.
    for (const auto& [observer, callback] : callbacks)
        callback(event, observer, args);
}

void CVModel::triggerPropertyChange(std::string name, const CVPropertyMap& args)
{
    trigger(eventNameOfChangeProperty(name), args);
}

std::shared_ptr<CVVariant> CVModel::get(std::string path) const
{
    return _get(path);
}

void CVModel::set(std::string name, std::shared_ptr<CVVariant> value)
{
    const auto found = properties.find(name);
    // Kept before the store overwrites it. An equal value is not filtered out: the event fires on
    // each set.
    std::shared_ptr<CVVariant> old = found != properties.end() ? found->second : CVValueNull;
    _innerSet(name, old, value);
}

void CVModel::set(const CVPropertyMap& values)
{
    // Each value fires its own event, so a callback may run while later values are still the old
    // ones.
    for (const auto& [name, value] : values)
        set(name, value);
}

const std::shared_ptr<CVVariant>& CVModel::operator[](std::string path) const
{
    return _get(path);
}

void CVModel::deserializeJson(const Json::Value& json)
{
    if (!json.isNull() && !json.isObject())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: JSON to read is not an object",
                             description().c_str());
        return;
    }
    // Null gives no names, so nothing changes; properties the JSON does not mention keep their
    // values.
    deserializePropertiesFromJson(json.getMemberNames(), json);
}

void CVModel::deserializePropertiesFromJson(const std::vector<std::string>& names, const Json::Value& json)
{
    if (!json.isNull() && !json.isObject())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: JSON to read is not an object",
                             description().c_str());
        return;
    }
    // A listed name that is missing from json arrives as null: a bool property then becomes false,
    // a string property stays as it is.
    for (const std::string& name : names)
        if (hasProperty(name))
            readProperty(name, json[name]);
}

void CVModel::readProperty(const std::string& name, const Json::Value& member)
{
    // A copy keeps a nested model alive while it reads, whatever its observers do.
    const std::shared_ptr<CVVariant> stored = (*this)[name];
    if (!stored)
        return;
    std::string text;
    float real = 0.0f;
    int integer = 0;
    unsigned int natural = 0;
    // The stored kind fixes the type, so a member cannot change it: the JSON number 3 for a string
    // property is stored as the text "3".
    switch (stored->kind())
    {
    case CVVariant::kindFloat:
        if (JsonInput::toFloat(member, real))
            set(name, __CVValue__(real));
        else
            refuseMember(name, member, "a float");
        break;
    case CVVariant::kindString:
        if (jsonToText(member, text))
            set(name, __CVValue__(text));
        break;
    case CVVariant::kindBool:
        set(name, __CVValue__(jsonToBool(member)));
        break;
    case CVVariant::kindInt:
        if (JsonInput::toInt(member, integer))
            set(name, __CVValue__(integer));
        else
            refuseMember(name, member, "an int");
        break;
    case CVVariant::kindUInt:
        if (JsonInput::toUInt(member, natural))
            set(name, __CVValue__(natural));
        else
            refuseMember(name, member, "an unsigned int");
        break;
    case CVVariant::kindModel:
        // The nested model is filled in place, not replaced, so this property fires no change
        // event of its own.
        if (CVModel* nested = *stored)
            nested->deserializeJson(member);
        break;
    default:
        break;
    }
}

void CVModel::refuseMember(const std::string& name, const Json::Value& member, const char* wanted)
{
    if (member.isNumeric())
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] %s: property %s kept: the JSON number is out of range for %s",
                             description().c_str(), name.c_str(), wanted);
    else
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] %s: property %s kept: it takes %s, the JSON value is of type %s",
                             description().c_str(), name.c_str(), wanted, JsonInput::typeName(member));
}

Json::Value CVModel::serializeToJson() const
{
    // Writes none of the properties; serializeJsonProperties writes those a caller names.
    return Json::Value(Json::objectValue);
}

void CVModel::_innerSet(std::string name, std::shared_ptr<CVVariant> oldValue,
                        std::shared_ptr<CVVariant> newValue)
{
    // Stored before the event so that a callback calling get finds the new value.
    silentSet(name, newValue);
    trigger(eventNameOfChangeProperty(name), {{"oldValue", oldValue}, {"newValue", newValue}});
}

const std::shared_ptr<CVVariant>& CVModel::_get(std::string path) const
{
    // The path "a/b/c" takes property a, expects a model there and asks it for "b/c"; a step on
    // the way that is missing or holds no model gives CVValueNull. The result is a reference to a
    // stored pointer, while get returns a copy that a later set does not change.
    const std::vector<std::string> pieces = splitOfString(path, '/');
    if (pieces.empty())
        return CVValueNull;
    if (pieces.size() == 1)
        return properties[path];
    const std::shared_ptr<CVVariant>& first = properties[pieces[0]];
    CVModel* nested = first ? static_cast<CVModel*>(*first) : nullptr;
    if (nested == nullptr)
        return CVValueNull;
    return nested->_get(stringJoinedByArray(pieces, 1, static_cast<int>(pieces.size()), "/"));
}

bool CVModel::hasProperty(std::string name) const
{
    return properties.count(name) != 0;
}

void CVModel::silentSet(std::string name, std::shared_ptr<CVVariant> value)
{
    properties[name] = std::move(value);
}

std::string CVModel::getStr(std::string path) const
{
    // A null value gives an empty, zero or false result, here and in the getters below; the path
    // may lead into nested models.
    const auto value = get(path);
    return value ? static_cast<std::string>(*value) : std::string();
}

int CVModel::getInt(std::string path) const
{
    const auto value = get(path);
    return value ? static_cast<int>(*value) : 0;
}

unsigned int CVModel::getUInt32(std::string path) const
{
    const auto value = get(path);
    return value ? static_cast<unsigned int>(*value) : 0u;
}

float CVModel::getFloat(std::string path) const
{
    const auto value = get(path);
    return value ? static_cast<float>(*value) : 0.0f;
}

bool CVModel::getBool(std::string path) const
{
    const auto value = get(path);
    return value ? static_cast<bool>(*value) : false;
}

Json::Value CVModel::serializeJsonProperties(const std::vector<std::string>& names) const
{
    Json::Value json(Json::objectValue);
    for (const std::string& name : names)
    {
        const auto value = get(name);
        Json::Value member;
        // A missing value, or one that toJson refuses, gets no member at all rather than a null.
        if (value && value->toJson(member))
            json[name] = member;
    }
    return json;
}
