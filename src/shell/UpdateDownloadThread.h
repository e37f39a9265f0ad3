#pragma once

#include "shell/UpdateHttp.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

// Downloads the installer into a temporary file, moves it into the documents folder under the
// name its URL ends in, and opens it once its digest matches. A transfer that brings no byte for
// 30 s fails, and shut-down cancels it.
class UpdateDownloadThread : public juce::Thread
{
public:
    using Opener = std::function<bool(const std::string& path)>;

    UpdateDownloadThread(std::string url, std::string temporaryPath);
    ~UpdateDownloadThread() override;

    void run() override;

    http client;
    std::string expectedSha256;
    Opener opener; // xdg-open by default

    // Read once the thread has ended.
    std::string destination;
    std::string error;
    bool moved = false;
    bool opened = false;

private:
    void install();

    std::string url;
    std::string temporaryPath;
};
