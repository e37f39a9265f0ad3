#pragma once

#include "model/ServiceSettings.h"

#include <json/json.h>

// The version this build is.
constexpr const char* kBuiltInVersion = "1.0.2";

// Asks the update feed for the latest version: "rc" (fetched), "error", and when fetched
// "version", "url" and "update_available". The feed blocks its caller, so it is bounded: 5 s
// to connect, 10 s in all. With no feed set the check reports itself unavailable.
void get_update_info(Json::Value& result, const ServiceSettings& settings);
void get_update_info(Json::Value& result);
