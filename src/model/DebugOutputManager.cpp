#include "model/DebugOutputManager.h"

#include <string>

DebugOutputManager::DebugOutputManager()
{
    writers.insert(&defaultWriter);
}

void DebugOutputManager::AddWritter(ILogWritter* writer)
{
    if (writer == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    writers.insert(writer);
}

void DebugOutputManager::Output(const char* file, int line, const char* format, va_list args)
{
    const std::string text = formatter.Format(file, line, format, args);
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (ILogWritter* writer : writers)
        writer->Write(text.c_str());
}

ILogManager* ILogManager::shareInstance()
{
    // Never destroyed, so that code running in static destructors can still log.
    static DebugOutputManager* const instance = new DebugOutputManager();
    return instance;
}

namespace
{
// Creates the manager during static initialisation, before the entry runs.
[[maybe_unused]] ILogManager* const staticManager = ILogManager::shareInstance();
} // namespace
