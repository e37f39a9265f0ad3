#pragma once

#include "model/CppLock.h"

// Holds a CppLock for the lifetime of a scope.
class ScopeLock
{
public:
    explicit ScopeLock(CppLock& lock);
    virtual ~ScopeLock();

    ScopeLock(const ScopeLock&) = delete;
    ScopeLock& operator=(const ScopeLock&) = delete;

private:
    CppLock& lock;
};
