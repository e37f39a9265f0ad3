/*
 * Fetches the update feed and writes the outcome into a JSON value. Without a feed address, or
 * when the fetch fails, only "rc" and "error" are set; otherwise the feed's version and address
 * are copied and the version is compared with the built-in one.
 */
#include "shell/UpdateCheck.h"

#include "model/JsonInput.h"
#include "shell/UpdateHttp.h"
#include "shell/_version.h"

void get_update_info(Json::Value& result, const ServiceSettings& settings)
{
    if (settings.updateFeedUrl.empty())
    {
        result["rc"] = false;
        result["error"] = "the update check is not available";
        return;
    }
    http client;
    client.caFile = settings.caFile;
    client.totalTimeoutMs = 10000;
    std::string text;
    std::string error;
    const bool fetched = client.get(settings.updateFeedUrl, text, error, false);
    result["rc"] = fetched;
    result["error"] = error;
    if (!fetched)
        return;
    Json::Value feed;
    JsonInput::parse(text, feed, "update feed");
    const std::string version = JsonInput::text(JsonInput::member(feed, "version"));
    result["version"] = version;
    result["url"] = JsonInput::text(JsonInput::member(feed, "url"));
    // The comparison is strict, so a feed that names the built-in version offers no update.
    result["update_available"] = _version(kBuiltInVersion) < _version(version);
}

void get_update_info(Json::Value& result)
{
    get_update_info(result, ServiceSettings::load());
}
