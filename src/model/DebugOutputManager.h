#pragma once

#include "model/DefaultLogFormatter.h"
#include "model/ILogManager.h"
#include "model/JuceLogWritter.h"

#include <mutex>
#include <set>

// The process-wide log manager: formats each line once and gives it to every writer.
class DebugOutputManager : public ILogManager
{
public:
    DebugOutputManager();

    void AddWritter(ILogWritter* writer) override;
    void Output(const char* file, int line, const char* format, va_list args) override;

private:
    DefaultLogFormatter formatter;
    std::set<ILogWritter*> writers; // not owned
    JuceLogWritter defaultWriter;
    // Guards the writer set and keeps lines from different threads apart. Recursive so that
    // a writer that logs on its own thread cannot deadlock.
    std::recursive_mutex mutex;
};
