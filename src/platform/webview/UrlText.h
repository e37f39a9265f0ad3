#pragma once

#include <optional>
#include <string>

namespace vexa
{
// Percent-escapes of URL paths, and the path part of a request target.
class UrlText
{
public:
    // The target without its query and fragment, still escaped.
    static std::string pathOfTarget(const std::string& target);
    // The escapes decoded; none for a malformed escape or a decoded NUL.
    static std::optional<std::string> decode(const std::string& escaped);
    // Every byte but unreserved characters and "/" as %XX.
    static std::string encodePath(const std::string& path);
    // The value of `name` in the query of `target`, decoded; "" when absent.
    static std::string queryValue(const std::string& target, const std::string& name);
    // `address` without the query item `name` (and without a query left empty).
    static std::string withoutQueryItem(const std::string& address, const std::string& name);
};
} // namespace vexa
