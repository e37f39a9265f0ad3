#pragma once

#include "model/ILogWritter.h"

#include <mutex>
#include <string>
#include <vector>

// A log writer that keeps the lines it receives. Writers are never removed from the
// manager, so there is one for the whole test run.
class LogCapture : public ILogWritter
{
public:
    static LogCapture& instance();

    void Write(const char* line) override;
    void Output(const char*, int, const char*, va_list) override {}

    std::vector<std::string> take();

private:
    std::mutex mutex;
    std::vector<std::string> lines;
};
