/*
 * Checks for an update, starts its download on a thread and reports that thread's state as JSON.
 * The thread object outlives its run: download() replaces it only once it has ended, and
 * getProgress() reads the atomic counters while it runs and the plain result fields afterwards.
 */
#include "shell/UpdateService.h"

#include "model/PlatformPaths.h"
#include "shell/UpdateCheck.h"
#include "shell/UpdateDownloadThread.h"

UpdateService::UpdateService() : settings(&ServiceSettings::load) {}

UpdateService::~UpdateService() = default;

Json::Value UpdateService::check() const
{
    Json::Value result;
    get_update_info(result, settings());
    return result;
}

Json::Value UpdateService::download()
{
    Json::Value result;
    result["rc"] = false;
    // A running download is refused, not replaced. A finished one is dropped with its results,
    // even if the check below then finds no update.
    if (current && current->isThreadRunning())
        return result;
    current.reset();
    const ServiceSettings config = settings();
    Json::Value info;
    get_update_info(info, config);
    if (!info["rc"].asBool() || !info["update_available"].asBool())
        return result;
    const auto temporary = juce::File(juce::String::fromUTF8(getSystemTemp().c_str()))
                               .getNonexistentChildFile("VexaUpdate", ".tmp", false);
    current = std::make_unique<UpdateDownloadThread>(info["url"].asString(),
                                                     temporary.getFullPathName().toStdString());
    // Set before startThread(), since these plain members are shared with the thread without a
    // lock.
    current->client.caFile = config.caFile;
    current->expectedSha256 = config.installerSha256;
    if (opener)
        current->opener = opener;
    current->startThread();
    result["rc"] = true;
    return result;
}

Json::Value UpdateService::getProgress() const
{
    Json::Value result;
    result["rc"] = false;
    if (!current)
        return result;
    if (current->isThreadRunning())
    {
        result["total"] = current->client.total.load();
        result["now"] = current->client.now.load();
        result["rc"] = true;
        return result;
    }
    result["allok"] = current->opened;
    result["move_ok"] = current->moved;
    result["dst"] = current->destination;
    result["error"] = current->error;
    return result;
}
