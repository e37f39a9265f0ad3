/*
 * Finds this computer's record at a Parse-style REST service and updates it, or creates it when
 * there is none. sendAnalyticsLog() drives the sequence: available() gates it, lookUp() queries by
 * computer name, and the answer picks updateRecord() or createRecord(). Both the lookup and the
 * sends start from makeRequest(), which adds the keys, the CA file, a timeout and the stop check.
 * Nothing is retried here.
 */
#include "shell/UsageRecord.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "platform/http/HttpTransport.h"
#include "shell/CVBuildInfo.h"
#include "shell/PlatformInfo.h"

#include <json/writer.h>

namespace
{
// The result includes the surrounding quotes, so the body builders add none. Passing c_str() ends
// the text at its first NUL byte.
std::string quoted(const std::string& text)
{
    return Json::valueToQuotedString(text.c_str());
}

constexpr const char* kJson = "Content-Type: application/json; charset=utf-8";
} // namespace

UsageRecord::UsageRecord(ServiceSettings settingsIn, Computer computerIn)
    : settings(std::move(settingsIn)), computer(std::move(computerIn))
{
}

UsageRecord::Computer UsageRecord::thisComputer(int wrapperType)
{
    return {PlatformInfo::getPlatformVersion(), PlatformInfo::getComputerName(),
            PlatformInfo::getDawName(wrapperType), CVBuildInfo::pluginVersion()};
}

bool UsageRecord::available() const
{
    return !settings.usageEndpoint.empty() && !settings.usageAppId.empty() && !settings.usageRestKey.empty();
}

std::string UsageRecord::whereObject() const
{
    return "{\"PC_Name\":" + quoted(computer.computerName) + "}";
}

// The service applies the operations itself, so the old count need not be read first, and
// AddUnique leaves a host name that is already listed as it is.
std::string UsageRecord::updateBody() const
{
    return "{\"Count\":{\"__op\":\"Increment\",\"amount\":1},\"OS_Ver\":" + quoted(computer.osVersion) +
           ",\"Kelto_Ver\":" + quoted(computer.pluginVersion) +
           ",\"DAWs\":{\"__op\":\"AddUnique\",\"objects\":[" + quoted(computer.dawName) + "]}}";
}

// Count starts at 1 because this start is the first one counted. DAWs is a plain array, as there
// is no stored list to add to.
std::string UsageRecord::createBody() const
{
    return std::string("{\"Platform\":") + quoted(PlatformInfo::kPlatform) +
           ",\"Kelto_Ver\":" + quoted(computer.pluginVersion) + ",\"OS_Ver\":" + quoted(computer.osVersion) +
           ",\"PC_Name\":" + quoted(computer.computerName) + ",\"DAWs\":[" + quoted(computer.dawName) +
           "],\"Count\":1}";
}

// Keeps two outcomes apart: ok with an empty objectId means the service answered and has no
// record, while ok false means the question went unanswered. sendAnalyticsLog() creates a record
// only in the first case.
UsageRecord::Lookup UsageRecord::lookUp() const
{
    // The condition is JSON inside a query string, so its braces, quotes and colon have to be
    // escaped.
    auto request = makeRequest(settings.usageEndpoint + "?where=" + vexa::http::escape(whereObject()));
    request.totalTimeoutMs = lookupTimeoutMs;
    const auto response = vexa::http::perform(request);
    Json::Value reply;
    if (!response.ok || !JsonInput::parseObject(response.body, reply, "usage lookup"))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "usage record: lookup failed: %s", response.error.c_str());
        return {};
    }
    const Json::Value& results = JsonInput::member(reply, "results");
    if (!results.isArray())
        return {};
    Lookup lookup{true, {}};
    if (!results.empty())
        lookup.objectId = JsonInput::text(JsonInput::member(results[0], "objectId"));
    return lookup;
}

vexa::http::Request UsageRecord::makeRequest(const std::string& url) const
{
    vexa::http::Request request;
    request.url = url;
    request.caFile = settings.caFile;
    request.secretHeaders = {"X-Parse-Application-Id: " + settings.usageAppId,
                             "X-Parse-REST-API-Key: " + settings.usageRestKey};
    request.totalTimeoutMs = sendTimeoutMs;
    // The transport continues on true while shouldStop says true to cancel, hence the negation.
    // The function is copied, so the callback does not refer back to this object.
    if (shouldStop)
        request.progress = [stop = shouldStop](double, double) { return !stop(); };
    return request;
}

std::string UsageRecord::checkAlreadyHasRecord() const
{
    return available() ? lookUp().objectId : std::string();
}

bool UsageRecord::updateRecord(const std::string& objectId) const
{
    // With an empty id the address would name no single record.
    if (!available() || objectId.empty())
        return false;
    return sendJson(vexa::http::Method::Put, settings.usageEndpoint + "/" + vexa::http::escape(objectId),
                    updateBody(), "update");
}

// Does not test available() itself; sendAnalyticsLog() has done so before calling.
bool UsageRecord::createRecord() const
{
    return sendJson(vexa::http::Method::Post, settings.usageEndpoint, createBody(), "create");
}

bool UsageRecord::sendJson(vexa::http::Method method, const std::string& url, const std::string& body,
                           const char* what) const
{
    auto request = makeRequest(url);
    request.method = method;
    request.headers = {kJson};
    request.body = body;
    const auto response = vexa::http::perform(request);
    if (!response.ok)
        CVLogWithSrcLocation(__FILE__, __LINE__, "usage record: %s failed: %s", what, response.error.c_str());
    return response.ok;
}

bool UsageRecord::sendAnalyticsLog() const
{
    if (!available())
        return false;
    const Lookup lookup = lookUp();
    if (!lookup.ok)
        return false;
    return lookup.objectId.empty() ? createRecord() : updateRecord(lookup.objectId);
}
