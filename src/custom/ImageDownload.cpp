/*
 * Downloads a picture to a file and keeps it only if it loads as an image. The address check, the
 * limited transfer and the image check run in that order, and a failure in any of them ends in the
 * same exit, which logs, deletes the file at the path and returns false. A file already at that
 * path is therefore removed even when the address is refused.
 */
#include "custom/ImageDownload.h"

#include "custom/PictureCheck.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ServiceSettings.h"
#include "platform/http/HttpTransport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace
{
std::string lowerCase(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only "http://" and "https://" addresses with a plain host part are fetched; anything else
// (file:, ftp:, user names, no host, blanks) is refused before a connection opens.
bool plainAddress(const std::string& url)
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
    // "@" and the backslash are refused in the host part only, blanks anywhere in the address.
    return !host.empty() && host.find_first_of("@\\") == std::string::npos &&
           url.find_first_of(" \t\r\n") == std::string::npos;
}

// A picture larger than the limit is cut off as soon as its size is announced or reached.
bool withinLimit(double total, double now)
{
    const auto limit = static_cast<double>(ImageDownload::kMaxBytes);
    // A total of 0 passes the first test, so the running count is tested as well. Exactly the
    // limit is still accepted.
    return total <= limit && now <= limit;
}

void removeFile(const std::string& path)
{
    std::error_code error;
    // The error_code overload reports a failure without throwing, and a file that does not exist
    // is no error.
    std::filesystem::remove(path, error);
}
} // namespace

size_t write_data(void* buffer, size_t size, size_t count, FILE* file)
{
    if (buffer == nullptr || file == nullptr)
        return 0;
    // fwrite counts whole items, which equals the number of bytes only when size is 1.
    return std::fwrite(buffer, size, count, file);
}

bool ImageDownload::fetch(const std::string& url, const std::string& path)
{
    bool fetched = false;
    if (plainAddress(url))
    {
        vexa::http::Request request;
        request.url = url;
        request.outputFile = path;
        request.caFile = ServiceSettings::load().caFile;
        request.connectTimeoutMs = kConnectSeconds * 1000L;
        request.totalTimeoutMs = kTotalSeconds * 1000L;
        request.stallSeconds = kConnectSeconds;
        request.progress = withinLimit;
        fetched = vexa::http::perform(request).ok;
    }
    // A completed transfer is not enough, since a server can answer with a web page instead of a
    // picture.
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
