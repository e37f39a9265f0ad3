#pragma once

#include <string>

// The requests to the online preset service and to the picture addresses its presets carry,
// over the one HTTP client. The page waits for each, so each is bounded in time.
class PresetServiceHttp
{
public:
    static constexpr long kDownloadMs = 10000;
    static constexpr long kUploadMs = 5000;
    static constexpr double kMaxImageBytes = 16.0 * 1024.0 * 1024.0;

    // Fetches an image into `path`: true only for a 2xx answer within the limits that holds a
    // whole image; otherwise `path` is as it was.
    static bool downloadImage(const std::string& url, const std::string& path);
    // Posts the image to the service's "/api/image/" with basic authentication (HTTPS only, the
    // transport refuses anything else); the answer's "image_url", or "" on any failure. Neither
    // credential is kept or logged.
    static std::string uploadImage(const std::string& imagePath, const std::string& user,
                                   const std::string& password);
};
