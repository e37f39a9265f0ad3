#include "LogCapture.h"

#include "model/ILogManager.h"

#include <utility>

LogCapture& LogCapture::instance()
{
    static LogCapture* const capture = []
    {
        auto* made = new LogCapture();
        ILogManager::shareInstance()->AddWritter(made);
        return made;
    }();
    return *capture;
}

void LogCapture::Write(const char* line)
{
    std::lock_guard<std::mutex> lock(mutex);
    lines.emplace_back(line);
}

std::vector<std::string> LogCapture::take()
{
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(lines, {});
}
