#pragma once

#include "model/CVCollection.h"
#include "model/CVValue.h"

#include <string>
#include <vector>

struct ChildModel : CVModel
{
    CVPropertyMap defaults() override { return {{"x", __CVValue__(0)}, {"name", __CVValue__("child")}}; }
    std::string description() override { return "ChildModel"; }
    Json::Value serializeToJson() const override { return serializeJsonProperties({"x", "name"}); }
};

// One property of each kind.
struct TestModel : CVModel
{
    CVPropertyMap defaults() override
    {
        return {{"f", __CVValue__(0.5f)},
                {"s", __CVValue__("text")},
                {"b", __CVValue__(true)},
                {"i", __CVValue__(-3)},
                {"u", __CVValue__(7u)},
                {"child", __CVValue__<ChildModel>()},
                {"empty", std::shared_ptr<CVVariant>()}};
    }
    std::string description() override { return "TestModel"; }
    Json::Value serializeToJson() const override
    {
        return serializeJsonProperties({"f", "s", "b", "i", "u", "child", "empty"});
    }
};

// Records every event it is registered for.
struct EventLog
{
    struct Event
    {
        std::string name;
        void* observer;
        CVPropertyMap args;
    };
    std::vector<Event> events;

    CVEventCallback callback()
    {
        return [this](std::string name, void* observer, const CVPropertyMap& args) {
            events.push_back({name, observer, args});
        };
    }
};
