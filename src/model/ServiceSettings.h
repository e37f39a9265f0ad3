#pragma once

#include <string>
#include <vector>

// Where the outside services are and the keys they take. Empty as shipped, so every service
// reports itself unavailable and sends nothing. Each value comes from its environment
// variable when that is set, else from the file "VexaServices.json" in the documents folder:
//
//   update feed         VEXA_UPDATE_FEED_URL       "updateFeedUrl"
//   installer SHA-256   VEXA_INSTALLER_SHA256      "installerSha256" (hex)
//   usage endpoint      VEXA_USAGE_ENDPOINT        "usageEndpoint" (".../1/classes/Usage")
//   usage identity      VEXA_USAGE_APP_ID          "usageAppId"
//   usage key           VEXA_USAGE_REST_KEY        "usageRestKey"
//   preset service      VEXA_PRESET_SERVICE_URL    "presetServiceUrl" (base, no trailing "/")
//   login dialog host   VEXA_LOGIN_DIALOG_HOST     "loginDialogHost" ("https://host[:port]")
//   login redirect host VEXA_LOGIN_REDIRECT_HOST   "loginRedirectHost" ("https://host[:port]")
//   login hosts         VEXA_LOGIN_HOSTS           "loginHosts" (comma-separated, or an array)
//   extra CA file       VEXA_CA_FILE               "caFile"
struct ServiceSettings
{
    std::string updateFeedUrl;
    std::string installerSha256;
    std::string usageEndpoint;
    std::string usageAppId;
    std::string usageRestKey;
    std::string presetServiceUrl;
    std::string loginDialogHost;
    std::string loginRedirectHost;
    std::vector<std::string> loginHosts;
    std::string caFile;

    static constexpr const char* kFileName = "VexaServices.json";

    // Read afresh on every call: the services are rare and a changed file counts at once.
    static ServiceSettings load();
};
