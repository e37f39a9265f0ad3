/*
 * Reads the JSON settings file once per load and fills each field from its environment variable
 * or, failing that, from the parsed file. The login hosts take their own path because they form a
 * list, given either as comma-separated text or as a JSON array.
 */
#include "model/ServiceSettings.h"

#include "model/JsonInput.h"
#include "model/PlatformPaths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
Json::Value readFile()
{
    std::ifstream in(getUserDocumentsPath() + "/" + ServiceSettings::kFileName, std::ios::binary);
    Json::Value root;
    // Without a readable file the root stays a null value, so only the environment variables can
    // supply settings.
    if (!in)
        return root;
    std::stringstream text;
    text << in.rdbuf();
    JsonInput::parseObject(text.str(), root, ServiceSettings::kFileName);
    return root;
}

std::string value(const Json::Value& file, const char* variable, const char* key)
{
    // A variable set to empty text still counts as set, so it can blank out a value from the file.
    if (const char* set = std::getenv(variable))
        return set;
    return JsonInput::text(JsonInput::member(file, key));
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::stringstream in(text);
    // Empty items are dropped but spaces are kept: "a,, b" gives "a" and " b".
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

std::vector<std::string> hosts(const Json::Value& file)
{
    const Json::Value& list = JsonInput::member(file, "loginHosts");
    // The array is used only when the variable is unset; otherwise the text form is split.
    if (std::getenv("VEXA_LOGIN_HOSTS") || !list.isArray())
        return splitList(value(file, "VEXA_LOGIN_HOSTS", "loginHosts"));
    std::vector<std::string> items;
    // Items that are not strings, or are empty, are skipped without failing the list.
    for (const auto& item : list)
        if (item.isString() && !item.asString().empty())
            items.push_back(item.asString());
    return items;
}
} // namespace

ServiceSettings ServiceSettings::load()
{
    const Json::Value file = readFile();
    ServiceSettings settings;
    settings.updateFeedUrl = value(file, "VEXA_UPDATE_FEED_URL", "updateFeedUrl");
    settings.installerSha256 = value(file, "VEXA_INSTALLER_SHA256", "installerSha256");
    settings.usageEndpoint = value(file, "VEXA_USAGE_ENDPOINT", "usageEndpoint");
    settings.usageAppId = value(file, "VEXA_USAGE_APP_ID", "usageAppId");
    settings.usageRestKey = value(file, "VEXA_USAGE_REST_KEY", "usageRestKey");
    settings.presetServiceUrl = value(file, "VEXA_PRESET_SERVICE_URL", "presetServiceUrl");
    settings.loginDialogHost = value(file, "VEXA_LOGIN_DIALOG_HOST", "loginDialogHost");
    settings.loginRedirectHost = value(file, "VEXA_LOGIN_REDIRECT_HOST", "loginRedirectHost");
    settings.loginHosts = hosts(file);
    settings.caFile = value(file, "VEXA_CA_FILE", "caFile");
    return settings;
}
