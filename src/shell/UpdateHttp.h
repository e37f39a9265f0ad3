#pragma once

#include <atomic>
#include <string>

// The update's HTTP client: the transfer's expected and received byte counts as it goes, read
// from other threads, and a flag that cancels it.
class http
{
public:
    virtual ~http() = default;

    // GET of `url` into the text `target` (appended) or, with `toFile`, into the file `target`,
    // which is left only after a 2xx answer. False with the reason in `error` otherwise.
    bool get(const std::string& url, std::string& target, std::string& error, bool toFile);

    std::atomic<double> total{0};
    std::atomic<double> now{0};
    std::atomic<bool> cancelled{false};

    std::string caFile;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 0;
    long stallSeconds = 0;
};
