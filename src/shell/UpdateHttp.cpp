/*
 * Hands one GET to the HTTP transport and, while it runs, publishes the byte counts through
 * atomics that other threads may poll.
 */
#include "shell/UpdateHttp.h"

#include "platform/http/HttpTransport.h"

bool http::get(const std::string& url, std::string& target, std::string& error, bool toFile)
{
    vexa::http::Request request;
    request.url = url;
    request.caFile = caFile;
    request.connectTimeoutMs = connectTimeoutMs;
    request.totalTimeoutMs = totalTimeoutMs;
    request.stallSeconds = stallSeconds;
    if (toFile)
        request.outputFile = target;
    // The transfer goes on while this returns true, so setting cancelled ends it at a later
    // progress call.
    request.progress = [this](double expected, double received)
    {
        total = expected;
        now = received;
        return !cancelled.load();
    };
    auto response = vexa::http::perform(request);
    if (!toFile)
        target += response.body;
    error = response.error;
    return response.ok;
}
