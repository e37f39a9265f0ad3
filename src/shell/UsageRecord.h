#pragma once

#include "model/ServiceSettings.h"
#include "platform/http/HttpRequest.h"

#include <functional>
#include <string>

// The usage record of this computer at the usage service: looked up by the computer's name,
// then its start count incremented and the host name added, or the record created. Sends
// nothing unless the endpoint and both keys are set, and only over HTTPS.
class UsageRecord
{
public:
    struct Computer
    {
        std::string osVersion;
        std::string computerName;
        std::string dawName;
        std::string pluginVersion;
    };

    UsageRecord(ServiceSettings settings, Computer computer);

    // This computer, named as the platform functions name it.
    static Computer thisComputer(int wrapperType);

    bool available() const;
    // The record's object id, or "" when none was found or the lookup failed.
    std::string checkAlreadyHasRecord() const;
    bool updateRecord(const std::string& objectId) const;
    // The update's result when a record exists, else the create's; a failed lookup creates
    // nothing, so a service error never duplicates the record.
    bool sendAnalyticsLog() const;

    // Bodies as sent; the texts are JSON-escaped.
    std::string whereObject() const;
    std::string updateBody() const;
    std::string createBody() const;

    // Asked during transfers; true cancels them (shut-down).
    std::function<bool()> shouldStop;
    long lookupTimeoutMs = 20000;
    long sendTimeoutMs = 10000;

private:
    struct Lookup
    {
        bool ok = false;
        std::string objectId;
    };
    Lookup lookUp() const;
    vexa::http::Request makeRequest(const std::string& url) const;
    bool createRecord() const;
    bool sendJson(vexa::http::Method method, const std::string& url, const std::string& body,
                  const char* what) const;

    ServiceSettings settings;
    Computer computer;
};
