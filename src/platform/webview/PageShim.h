#pragma once

#include <string>

namespace vexa
{
// The script the loopback server puts first into every HTML page it serves: the page's bridge
// object `window.ObjCCallBack` (nativeCommand, log), `window.hostType`, the event stream whose
// scripts it runs in order, and the ping that reports the loaded page.
class PageShim
{
public:
    // The bridge's own addresses on the loopback origin.
    static constexpr const char* commandPath = "/__vexa/command";
    static constexpr const char* logPath = "/__vexa/log";
    static constexpr const char* loadedPath = "/__vexa/loaded";
    static constexpr const char* eventsPath = "/__vexa/events";
    // The header the page's bridge calls carry the token in; a page of another origin cannot send
    // it without a preflight, which the server refuses.
    static constexpr const char* tokenHeader = "X-Vexa-Token";
    // The header that carries the command name (percent-encoded UTF-8); the body is the parameter.
    static constexpr const char* commandHeader = "X-Vexa-Command";

    // The inline script element, with the run's token (hexadecimal) inside.
    static std::string scriptElement(const std::string& token);
    // `html` with scriptElement(token) after the opening head tag, else after the doctype, else at
    // the very start.
    static std::string insertInto(const std::string& html, const std::string& token);
};
} // namespace vexa
