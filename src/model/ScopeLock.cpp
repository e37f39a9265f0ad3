/*
 * Takes the lock on construction and releases it on destruction.
 */
#include "model/ScopeLock.h"

ScopeLock::ScopeLock(CppLock& lock_) : lock(lock_)
{
    lock.Lock();
}

ScopeLock::~ScopeLock()
{
    lock.Unlock();
}
