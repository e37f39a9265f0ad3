/*
 * Builds the start address of an OAuth login and judges the addresses the login window reaches
 * afterwards. The constructor trims both origins and draws a random state, which loginUrl sends
 * out. classify and onSuccessPage then accept a success page only if it brings the same state
 * back.
 */
#include "bridge/LoginAddress.h"

#include "model/ProductHelper.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace
{
std::string escaped(const std::string& value)
{
    return juce::URL::addEscapeChars(juce::String::fromUTF8(value.c_str()), true).toStdString();
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// `url` is on `origin`: the origin, then the path, query or fragment or nothing.
bool onOrigin(const std::string& url, const std::string& origin)
{
    if (origin.empty() || !startsWith(url, origin))
        return false;
    return url.size() == origin.size() || std::string("/?#").find(url[origin.size()]) != std::string::npos;
}

// The value of the query item `name` as written, "" when absent.
std::string queryItem(const std::string& url, const std::string& name)
{
    const size_t query = url.find('?');
    if (query == std::string::npos)
        return "";
    // Without a "#" the length is huge and substr stops at the end. From "?a=1&state=x#f" the
    // items are "a=1&state=x".
    const std::string items = url.substr(query + 1, url.find('#', query) - query - 1);
    for (size_t at = 0; at <= items.size();)
    {
        const size_t end = std::min(items.find('&', at), items.size());
        const std::string item = items.substr(at, end - at);
        if (startsWith(item, name + "="))
            return item.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
}

std::string withoutSlash(std::string origin)
{
    // A slash left at the end would double the one in the appended paths and make onOrigin look at
    // the character after it.
    while (!origin.empty() && origin.back() == '/')
        origin.pop_back();
    return origin;
}

std::string freshState()
{
    std::string state = ProductHelper::getUUID();
    state.erase(std::remove(state.begin(), state.end(), '-'), state.end());
    return state;
}
} // namespace

LoginAddress::LoginAddress(std::string dialogOrigin, std::string redirectOrigin)
    : dialog(withoutSlash(std::move(dialogOrigin))), redirect(withoutSlash(std::move(redirectOrigin))),
      loginState(freshState())
{
}

std::string LoginAddress::loginUrl(const std::string& clientId, const std::string& scope) const
{
    return dialog + kDialogPath + "?scope=" + escaped(scope) + "&client_id=" + escaped(clientId) +
           "&redirect_uri=" + escaped(redirect + kSuccessPath) + "&state=" + loginState;
}

bool LoginAddress::onSuccessPage(const std::string& url) const
{
    if (!onOrigin(url, redirect))
        return false;
    const std::string rest = url.substr(redirect.size());
    return rest.substr(0, rest.find_first_of("?#")) == kSuccessPath && queryItem(url, "state") == loginState;
}

LoginAddress::Page LoginAddress::classify(const std::string& url, std::string& code) const
{
    // `code` is written only on a success page. The tests after it look anywhere in the address,
    // and their order decides: one holding both "login.php" and "dialog/oauth" is a login page.
    if (onSuccessPage(url))
    {
        code = queryItem(url, "code");
        if (!code.empty())
            return Page::code;
        if (url.find("error_code=") != std::string::npos)
            return Page::error;
    }
    if (url.find("login.php") != std::string::npos)
        return Page::login;
    if (url.find("dialog/oauth") != std::string::npos)
        return Page::consent;
    if (url.find("about:blank") != std::string::npos)
        return Page::blank;
    return Page::unknown;
}

bool LoginAddress::mayLoad(const std::string& url) const
{
    return url == "about:blank" || onOrigin(url, dialog) || onOrigin(url, redirect);
}
