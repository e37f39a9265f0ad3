#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The write callback of a transfer into an open file: `count` items of `size` bytes; returns
// the number of items written.
size_t write_data(void* buffer, size_t size, size_t count, FILE* file);

// A picture fetched from an address that came from outside (a download's "backgroundUrl") over
// the program's one HTTP transport (its TLS policy, redirect rules and the services' CA file).
// The page waits for it, so the transfer is bounded; only a whole image is kept.
class ImageDownload
{
public:
    static constexpr size_t kMaxBytes = 16u * 1024u * 1024u;
    static constexpr int kConnectSeconds = 5;
    static constexpr int kTotalSeconds = 20;

    // Fetches `url` (http or https, redirects too, never to another scheme) into `path`. True
    // only when the answer was 2xx, arrived whole within the limits and is an image; otherwise
    // no file is left.
    static bool fetch(const std::string& url, const std::string& path);

    // Whether the file is a PNG, JPEG or GIF of a size within PictureHeader's limits that decodes
    // whole.
    static bool holdsImage(const std::string& path);
};
