#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vexa::http
{
enum class Method
{
    Get,
    Put,
    Post
};

// Expected and received byte counts (0 while unknown); false cancels the transfer.
using Progress = std::function<bool(double total, double now)>;

// One request. Credentials (basic authentication, secret headers) go over HTTPS only: such a
// request to any other scheme is refused before a connection opens, its redirects stay on
// HTTPS, and one with secret headers follows none.
struct Request
{
    Method method = Method::Get;
    std::string url;
    std::vector<std::string> headers;       // "Name: value"
    std::vector<std::string> secretHeaders; // as headers, but they carry keys
    std::string user;                       // basic authentication when not empty
    std::string password;
    std::string body;       // the PUT or POST body
    std::string outputFile; // the answer's body goes to this file instead of the text
    std::string caFile;     // certificates trusted besides the system's, when not empty
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 0; // 0: no overall limit
    long stallSeconds = 0;   // fails after this long without a byte; 0: never
    Progress progress;

    bool carriesCredentials() const { return !user.empty() || !secretHeaders.empty(); }
};

struct Response
{
    bool ok = false;   // the transfer completed with a 2xx status
    long status = 0;   // the HTTP status, 0 when no answer came
    std::string body;  // the answer's body unless it went to a file
    std::string error; // why it failed, empty on success
};
} // namespace vexa::http
