#pragma once

#include "model/CVVariant.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// (event name, observer, arguments). The observer is an identity only, never dereferenced.
using CVEventCallback = std::function<void(std::string, void*, const CVPropertyMap&)>;

// An observable bag of named properties. Every set fires "change:<name>"; JSON reading and
// writing follow the kinds of the stored values. Used on one thread, without locks.
// Order of use: construct, init(), then optionally deserializeJson.
class CVModel
{
public:
    CVModel() = default;
    CVModel(const CVModel&) = delete;
    CVModel& operator=(const CVModel&) = delete;

    // Virtual operations, in slot order.
    virtual CVPropertyMap defaults() = 0;
    virtual ~CVModel() = 0;
    virtual std::string description() = 0;
    virtual void init();
    virtual void on(std::string event, void* observer, CVEventCallback callback);
    virtual void onPropertyChange(std::string name, void* observer, CVEventCallback callback);
    virtual void fireAndObserveOnPropertyChange(std::string name, void* observer, CVEventCallback callback,
                                                std::shared_ptr<CVVariant> fallback);
    virtual void offPropertyChange(std::string name, void* observer);
    virtual void off(std::string event, void* observer);
    virtual void offAllFrom(void* observer);
    virtual void trigger(std::string event, const CVPropertyMap& args);
    virtual void triggerPropertyChange(std::string name, const CVPropertyMap& args);
    virtual std::shared_ptr<CVVariant> get(std::string path) const;
    virtual void set(std::string name, std::shared_ptr<CVVariant> value);
    virtual void set(const CVPropertyMap& values);
    virtual const std::shared_ptr<CVVariant>& operator[](std::string path) const;
    virtual void deserializeJson(const Json::Value& json);
    virtual void deserializePropertiesFromJson(const std::vector<std::string>& names,
                                               const Json::Value& json);
    virtual Json::Value serializeToJson() const;
    virtual void _innerSet(std::string name, std::shared_ptr<CVVariant> oldValue,
                           std::shared_ptr<CVVariant> newValue);

    // Non-virtual members.
    void init(const CVPropertyMap& values);
    // A path "a/b" descends through model-kind properties. A one-piece path that is not yet a
    // property is inserted with no value.
    const std::shared_ptr<CVVariant>& _get(std::string path) const;
    bool hasProperty(std::string name) const;
    void silentSet(std::string name, std::shared_ptr<CVVariant> value);

    // Typed reads; a path without a value reads as "", 0 or false.
    std::string getStr(std::string path) const;
    int getInt(std::string path) const;
    unsigned int getUInt32(std::string path) const;
    float getFloat(std::string path) const;
    bool getBool(std::string path) const;

    Json::Value serializeJsonProperties(const std::vector<std::string>& names) const;

private:
    // A member whose type or range does not fit the stored kind leaves the property as it is.
    void readProperty(const std::string& name, const Json::Value& member);
    void refuseMember(const std::string& name, const Json::Value& member, const char* wanted);

    std::map<std::string, std::vector<std::pair<void*, CVEventCallback>>> events;
    // Mutable: a lookup of an absent name inserts it, also in const reads.
    mutable CVPropertyMap properties;
};
