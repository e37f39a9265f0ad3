/*
 * Runs one blocking HTTP transfer per call on a fresh libcurl handle and turns the outcome into a
 * Response. A call passes the scheme check, then the one-time library setup, then the handle's
 * creation; only after these is an output file opened. The handle receives raw pointers into the
 * caller's request and into locals of the running call, so all of them must live until the
 * transfer returns. Failures come back as text in the response, and an empty error is what marks
 * success.
 */
#include "platform/http/HttpTransport.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

namespace vexa::http
{
namespace
{
using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Headers = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// Once per process, before any thread's first transfer; never torn down, since another
// service's transfer may still run on its own thread.
bool initialiseOnce()
{
    // Threads that arrive during the first call wait in call_once until it ends, so ok needs no
    // lock of its own. The lambda doesn't throw, so a failed setup also counts as done: it is
    // remembered and not tried again.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

// Where the body goes. A file takes precedence; without one, text must point to a string.
struct Sink
{
    std::string* text = nullptr;
    std::FILE* file = nullptr;
};

// libcurl calls this for each piece of the body. Any result other than the piece's byte count
// makes it abort with a write error, so a short fwrite on a full disk ends the transfer.
size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (sink->file)
        return std::fwrite(data, 1, bytes, sink->file);
    sink->text->append(data, bytes);
    return bytes;
}

// A nonzero result makes libcurl abort, hence the inversion: the callback's true (go on) becomes
// 0.
int reportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    const auto* progress = static_cast<const Progress*>(user);
    return (*progress)(static_cast<double>(total), static_cast<double>(now)) ? 0 : 1;
}

// Plain headers come first, then the secret ones. libcurl copies each string into the list but not
// the list into the handle, so the result must outlive the transfer.
Headers headerList(const Request& request)
{
    curl_slist* list = nullptr;
    for (const auto* group : {&request.headers, &request.secretHeaders})
        for (const auto& header : *group)
            list = curl_slist_append(list, header.c_str());
    return Headers(list, &curl_slist_free_all);
}

void setMethod(CURL* curl, const Request& request)
{
    if (request.method == Method::Get)
        return;
    // POSTFIELDS alone makes the request a POST; this replaces the verb on the wire, which is how
    // a PUT sends the same kind of body.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method == Method::Put ? "PUT" : "POST");
    // With the size given, a body holding zero bytes is sent whole instead of being measured as a
    // C string. POSTFIELDS isn't copied, so request.body must stay unchanged until the transfer
    // ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
}

void setSecurity(CURL* curl, const Request& request)
{
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate names the host of the URL, beyond the chain check above.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.carriesCredentials() ? "https" : "http,https");
    // A redirect never takes credentials off HTTPS.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                     request.carriesCredentials() ? "https" : "http,https");
    if (request.user.empty())
        return;
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
}

void setLimits(CURL* curl, const Request& request)
{
    // Keeps libcurl from using signals for its timeouts, which a process with several threads
    // can't tolerate.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    if (request.stallSeconds <= 0)
        return;
    // Less than 1 byte per second over stallSeconds counts as a stall. A slow transfer that keeps
    // moving isn't cut off.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.stallSeconds);
}

void setTransfer(CURL* curl, const Request& request, Sink& sink)
{
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // libcurl keeps custom headers across a redirect to another host, so keys stay put.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.secretHeaders.empty() ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (!request.progress)
        return;
    // The handle keeps the address of request.progress, not a copy. NOPROGRESS is on by default,
    // and the callback would not run without turning it off.
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request.progress);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

std::string schemeRefusal(const Request& request)
{
    if (request.carriesCredentials() && !isHttps(request.url))
        return "credentials are sent over https only";
    return {};
}

Response run(CURL* curl, const Request& request, std::FILE* file)
{
    Response response;
    Sink sink{&response.body, file};
    // libcurl writes here during the transfer, so the buffer has to outlive curl_easy_perform. It
    // starts empty so that an unused buffer can be told from a message.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    setTransfer(curl, request, sink);
    setMethod(curl, request);
    setSecurity(curl, request);
    setLimits(curl, request);
    const Headers headers = headerList(request);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    // A failed transfer takes libcurl's detailed text, or the general one for its code if the
    // buffer stayed empty. A completed transfer with status 404 gives "HTTP status 404" and still
    // keeps the body it received in memory.
    if (code != CURLE_OK)
        response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    else if (response.status < 200 || response.status > 299)
        response.error = "HTTP status " + std::to_string(response.status);
    response.ok = response.error.empty();
    return response;
}

Response failure(std::string error)
{
    Response response;
    response.error = std::move(error);
    return response;
}

// Opening with "wb" empties an existing file before the connection is made, so its old content
// doesn't survive a failed transfer.
Response performToFile(CURL* curl, const Request& request)
{
    File file(std::fopen(request.outputFile.c_str(), "wb"), &std::fclose);
    if (!file)
        return failure("cannot write " + request.outputFile);
    Response response = run(curl, request, file.get());
    // fclose writes out what is still buffered, so a full disk may show up only here. release()
    // keeps the File from closing a second time. An earlier error is kept rather than replaced by
    // this one.
    if (std::fclose(file.release()) != 0 && response.ok)
        response = failure("cannot write " + request.outputFile);
    if (!response.ok)
    {
        // Removal comes after the close. Its own error is dropped so that the response still tells
        // why the transfer failed.
        std::error_code ignored;
        std::filesystem::remove(request.outputFile, ignored);
    }
    return response;
}
} // namespace

Response perform(const Request& request)
{
    if (auto refusal = schemeRefusal(request); !refusal.empty())
        return failure(std::move(refusal));
    if (!initialiseOnce())
        return failure("libcurl could not be initialised");
    Easy curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return failure("libcurl could not make a transfer");
    if (!request.outputFile.empty())
        return performToFile(curl.get(), request);
    return run(curl.get(), request, nullptr);
}

// Works byte by byte: a space becomes %20 and the UTF-8 bytes C3 A9 become %C3%A9. A slash is
// escaped too, so pass one part of a URL, not a whole one.
std::string escape(const std::string& text)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (const char byte : text)
    {
        // Unsigned, since a negative char would shift to a negative index into kHex.
        const auto c = static_cast<unsigned char>(byte);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
            out += static_cast<char>(c);
        else
            out += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return out;
}

bool isHttps(const std::string& url)
{
    constexpr std::string_view kScheme = "https://";
    if (url.size() < kScheme.size())
        return false;
    for (size_t i = 0; i < kScheme.size(); ++i)
    {
        const char c = url[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i])
            return false;
    }
    return true;
}
} // namespace vexa::http
