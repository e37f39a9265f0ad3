#pragma once

#include "platform/http/HttpRequest.h"

#include <string>

namespace vexa::http
{
// Blocking transfers over libcurl, TLS verification always on, http and https only. A file
// target holds the body only after a 2xx answer; on any failure it is removed.
Response perform(const Request& request);
// Percent-escapes every byte but the unreserved ones.
std::string escape(const std::string& text);
// Whether the URL's scheme is "https" (any case).
bool isHttps(const std::string& url);
} // namespace vexa::http
