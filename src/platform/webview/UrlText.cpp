/*
 * Takes request targets and addresses apart and converts percent-escapes, all on byte strings and
 * without state. queryValue splits on the raw separators first and decodes only the value it
 * found, so an escaped & or = inside a value does not cut it short; names are compared as they
 * stand, still escaped.
 */
#include "platform/webview/UrlText.h"

#include <cctype>

namespace vexa
{
namespace
{
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isUnreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
} // namespace

std::string UrlText::pathOfTarget(const std::string& target)
{
    return target.substr(0, target.find_first_of("?#"));
}

std::optional<std::string> UrlText::decode(const std::string& escaped)
{
    std::string text;
    text.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i)
    {
        char c = escaped[i];
        if (c == '%')
        {
            // The bound keeps both digits inside the string: %4 at the end fails, while %41 gives
            // 4 * 16 + 1 = 65, the letter A. A bad first digit leaves the second unread.
            const int high = i + 2 < escaped.size() ? hexValue(escaped[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(escaped[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // A raw NUL is refused as well, not only %00.
        if (c == '\0')
            return std::nullopt;
        text += c;
    }
    return text;
}

std::string UrlText::encodePath(const std::string& path)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string escaped;
    for (char byte : path)
    {
        const auto c = static_cast<unsigned char>(byte);
        // The percent sign is escaped too, so encoding twice changes the text: a space gives %20,
        // then %2520.
        if (isUnreserved(c) || c == '/')
            escaped += byte;
        else
            escaped += {'%', digits[c >> 4], digits[c & 15]};
    }
    return escaped;
}

std::string UrlText::queryValue(const std::string& target, const std::string& name)
{
    const size_t query = target.find('?');
    if (query == std::string::npos)
        return "";
    // Without a fragment the count wraps to a very large number, and substr stops at the end of
    // the string.
    const std::string items = target.substr(query + 1, target.find('#', query) - query - 1);
    for (size_t start = 0; start <= items.size();)
    {
        size_t end = items.find('&', start);
        if (end == std::string::npos)
            end = items.size();
        const std::string item = items.substr(start, end - start);
        // The equals sign is part of the comparison, so a search for id does not match idx=1. The
        // first match decides, and a malformed value reads as an empty one.
        if (item.compare(0, name.size() + 1, name + "=") == 0)
            return decode(item.substr(name.size() + 1)).value_or("");
        start = end + 1;
    }
    return "";
}

std::string UrlText::withoutQueryItem(const std::string& address, const std::string& name)
{
    const size_t query = address.find('?');
    if (query == std::string::npos)
        return address;
    const size_t fragment = address.find('#', query);
    const std::string items =
        address.substr(query + 1, fragment == std::string::npos ? std::string::npos : fragment - query - 1);
    std::string kept;
    for (size_t start = 0; start <= items.size();)
    {
        size_t end = items.find('&', start);
        if (end == std::string::npos)
            end = items.size();
        const std::string item = items.substr(start, end - start);
        // Kept items are copied still escaped and empty ones vanish: removing a from
        // p?a=1&&b=2&a#f gives p?b=2#f.
        if (!item.empty() && item != name && item.compare(0, name.size() + 1, name + "=") != 0)
            kept += (kept.empty() ? "" : "&") + item;
        start = end + 1;
    }
    return address.substr(0, query) + (kept.empty() ? "" : "?" + kept) +
           (fragment == std::string::npos ? "" : address.substr(fragment));
}
} // namespace vexa
