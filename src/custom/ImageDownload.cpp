#include "custom/ImageDownload.h"

#include "custom/PictureCheck.h"
#include "model/CVLogWithSrcLocation.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

namespace
{
using Clock = std::chrono::steady_clock;

struct Address
{
    std::string origin; // "http://host:port"
    std::string path;   // from "/" on, query included
};

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only "http://" and "https://" addresses with a plain host part are fetched; anything else
// (file:, ftp:, user names, no host) is refused.
bool parseAddress(const std::string& url, Address& out)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return false;
    const std::string scheme = lowerCase(url.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https")
        return false;
    const size_t hostStart = schemeEnd + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string host = url.substr(hostStart, hostEnd - hostStart);
    if (host.empty() || host.find_first_of("@ \t\r\n\\") != std::string::npos)
        return false;
    const std::string tail = hostEnd == std::string::npos ? std::string() : url.substr(hostEnd);
    const std::string beforeFragment = tail.substr(0, tail.find('#'));
    // "?q" and "" are paths of the root.
    const std::string rest =
        beforeFragment.empty() || beforeFragment.front() != '/' ? "/" + beforeFragment : beforeFragment;
    if (rest.find_first_of(" \t\r\n") != std::string::npos)
        return false;
    out = {scheme + "://" + host, rest};
    return true;
}

// A redirect's target: an absolute address, or a path on the same origin.
bool redirectTarget(const Address& from, const std::string& location, Address& out)
{
    if (location.rfind("//", 0) == 0)
        return parseAddress(from.origin.substr(0, from.origin.find("://") + 1) + location, out);
    if (!location.empty() && location.front() == '/')
        return parseAddress(from.origin + location, out);
    return parseAddress(location, out);
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One request; its body goes to `file`. Returns the status (0 when the transfer failed or was
// cut) and the redirect's location.
struct Hop
{
    int status = 0;
    std::string location;
    bool whole = false;
};

Hop request(const Address& address, FILE* file, Clock::time_point deadline)
{
    Hop hop;
    httplib::Client client(address.origin);
    if (!client.is_valid())
        return hop;
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count();
    const time_t readSeconds =
        std::clamp<time_t>(static_cast<time_t>(left), 1, ImageDownload::kConnectSeconds);
    client.set_connection_timeout(ImageDownload::kConnectSeconds, 0);
    client.set_read_timeout(readSeconds, 0);
    client.set_write_timeout(ImageDownload::kConnectSeconds, 0);
    client.set_follow_location(false);
    size_t received = 0;
    const httplib::Result result = client.Get(
        address.path, httplib::Headers{},
        [&](const httplib::Response& response)
        {
            hop.status = response.status;
            hop.location = response.get_header_value("Location");
            return response.status >= 200 && response.status < 300;
        },
        [&](const char* data, size_t length)
        {
            received += length;
            return received <= ImageDownload::kMaxBytes && Clock::now() < deadline &&
                   write_data(const_cast<char*>(data), 1, length, file) == length;
        },
        [&](uint64_t, uint64_t) { return Clock::now() < deadline; });
    hop.whole = result && result.error() == httplib::Error::Success;
    return hop;
}

void removeFile(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
}
} // namespace

size_t write_data(void* buffer, size_t size, size_t count, FILE* file)
{
    if (buffer == nullptr || file == nullptr)
        return 0;
    return std::fwrite(buffer, size, count, file);
}

bool ImageDownload::fetch(const std::string& url, const std::string& path)
{
    Address address;
    bool fetched = false;
    if (parseAddress(url, address))
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kTotalSeconds);
        for (int hops = 0; hops <= kMaxRedirects && Clock::now() < deadline; ++hops)
        {
            FILE* file = std::fopen(path.c_str(), "wb");
            if (file == nullptr)
                break;
            const Hop hop = request(address, file, deadline);
            const bool closed = std::fclose(file) == 0;
            if (isRedirect(hop.status) && redirectTarget(address, hop.location, address))
                continue;
            fetched = closed && hop.whole && hop.status >= 200 && hop.status < 300;
            break;
        }
    }
    if (fetched && holdsImage(path))
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__, "[Download preset]: failed to download background.png");
    removeFile(path);
    return false;
}

bool ImageDownload::holdsImage(const std::string& path)
{
    return PictureCheck::load(juce::File(path)).isValid();
}
