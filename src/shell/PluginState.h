#pragma once

#include <json/json.h>

#include <cstddef>
#include <optional>
#include <string>

// The plug-in state a host keeps with a project: one JSON object, styled, then one NUL byte.
class PluginState
{
public:
    struct Values
    {
        Json::Value appModel{Json::objectValue};
        double tunerA4 = 440.0;
        double bpm = 120.0;
        double dawBpm = 120.0; // a tempo that follows the host is not stored
        int monoStereoStatus = 0;
    };

    // The members that a state gives; absent, null and wrongly typed ones (logged) stay empty.
    struct Changes
    {
        std::optional<float> tunerA4;
        std::optional<double> bpm;
        std::optional<int> monoStereoStatus;
        std::optional<Json::Value> appModel;
    };

    // The document itself, as written without its NUL (the editor's quick snaps keep it so).
    static Json::Value document(const Values& values);
    static std::string write(const Values& values);
    // nullopt when the bytes (up to a NUL) are not a JSON object: nothing is to change.
    static std::optional<Changes> read(const void* data, std::size_t size);
};
