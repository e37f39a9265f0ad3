/*
 * Builds the script element that gives a served page its bridge to the host, and splices it into
 * the page's HTML. scriptElement fills the placeholders of a fixed template with the run's token
 * and the paths and header names of the class; insertInto finds the place for it by searching a
 * lowercased copy. Both are plain text work without shared state. In the page, nativeCommand and
 * log block until the server has answered, while the loaded ping is sent without waiting.
 */
#include "platform/webview/PageShim.h"

#include <algorithm>
#include <cctype>

namespace vexa
{
namespace
{
// The token stays in this closure: the element removes itself, and nothing else holds it.
constexpr const char* shimSource = R"js((function () {
    'use strict';
    var token = '@TOKEN@';
    function post(path, headers, body, wait) {
        var request = new XMLHttpRequest();
        request.open('POST', path, !wait);
        request.setRequestHeader('@TOKEN_HEADER@', token);
        request.setRequestHeader('Content-Type', 'text/plain;charset=UTF-8');
        for (var name in headers)
            request.setRequestHeader(name, headers[name]);
        request.send(body);
        return request;
    }
    function text(value) {
        return value === undefined || value === null ? '' : String(value);
    }
    window.ObjCCallBack = Object.freeze({
        nativeCommand: function (name, param) {
            var request = post('@COMMAND@', {'@COMMAND_HEADER@': encodeURIComponent(text(name))},
                               text(param), true);
            return request.status === 200 ? request.responseText : 'null\n';
        },
        log: function (message) {
            post('@LOG@', {}, text(message), true);
        }
    });
    window.hostType = 'MacStandalone';
    var events = new EventSource('@EVENTS@');
    events.onmessage = function (event) {
        try {
            (0, eval)(JSON.parse(event.data));
        } catch (error) {
        }
    };
    window.addEventListener('load', function () {
        post('@LOADED@', {}, location.href, false);
    });
    var self = document.currentScript;
    if (self)
        self.remove();
})();)js";

// Resumes after the inserted text, so a replacement that contains the placeholder itself cannot
// loop forever. The placeholder must not be empty.
void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Works byte by byte, so offsets found in the copy hold in the original; the unsigned char keeps
// bytes above 127 valid for std::tolower.
std::string lowered(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Just past the end of the first tag that starts with `open` (e.g. "<head"), or npos.
size_t afterTag(const std::string& lowerHtml, const std::string& open)
{
    for (size_t at = lowerHtml.find(open); at != std::string::npos; at = lowerHtml.find(open, at + 1))
    {
        // The name must end here, so a header element does not pass for the head. In a page that
        // opens with plain html and head tags the match is at 6, next is 11 and the result is 12.
        const size_t next = at + open.size();
        if (next < lowerHtml.size() &&
            (lowerHtml[next] == '>' || std::isspace(static_cast<unsigned char>(lowerHtml[next]))))
        {
            const size_t end = lowerHtml.find('>', next);
            return end == std::string::npos ? std::string::npos : end + 1;
        }
    }
    return std::string::npos;
}
} // namespace

std::string PageShim::scriptElement(const std::string& token)
{
    std::string script = shimSource;
    replaceAll(script, "@TOKEN_HEADER@", tokenHeader);
    replaceAll(script, "@COMMAND_HEADER@", commandHeader);
    replaceAll(script, "@TOKEN@", token);
    replaceAll(script, "@COMMAND@", commandPath);
    replaceAll(script, "@LOG@", logPath);
    replaceAll(script, "@LOADED@", loadedPath);
    replaceAll(script, "@EVENTS@", eventsPath);
    return "<script>" + script + "</script>";
}

std::string PageShim::insertInto(const std::string& html, const std::string& token)
{
    const std::string lower = lowered(html);
    // Placed this early, the script runs before any script further down, so the bridge exists when
    // the page's own code asks for it. Text ahead of a doctype would switch the browser to quirks
    // mode.
    size_t at = afterTag(lower, "<head");
    if (at == std::string::npos)
        at = afterTag(lower, "<!doctype");
    if (at == std::string::npos)
        at = 0;
    std::string page = html;
    page.insert(at, scriptElement(token));
    return page;
}
} // namespace vexa
