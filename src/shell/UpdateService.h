#pragma once

#include "model/ServiceSettings.h"

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>

class UpdateDownloadThread;

// What the page's update commands do: one download at a time; its results stay until the next
// download starts.
class UpdateService
{
public:
    using Opener = std::function<bool(const std::string& path)>;

    UpdateService();
    ~UpdateService();

    Json::Value check() const;
    // {"rc": true} when a download was started.
    Json::Value download();
    // {"rc": false} without a download; {"total", "now", "rc": true} while it runs; then
    // {"allok", "move_ok", "dst", "error", "rc": false}.
    Json::Value getProgress() const;

    // The settings are read per call unless set here (tests).
    std::function<ServiceSettings()> settings;
    Opener opener; // xdg-open when empty

private:
    std::unique_ptr<UpdateDownloadThread> current;
};
