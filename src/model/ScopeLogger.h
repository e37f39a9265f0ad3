#pragma once

// Logs "-->\t<name>" when made and "<--\t<name>" when destroyed, on every way out of the
// scope. The three arguments must outlive the object (static texts).
class ScopeLogger
{
public:
    ScopeLogger(const char* name, const char* file, int line);
    virtual ~ScopeLogger();

    ScopeLogger(const ScopeLogger&) = delete;
    ScopeLogger& operator=(const ScopeLogger&) = delete;

private:
    const char* name;
    const char* file;
    int line;
};
