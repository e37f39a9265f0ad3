#pragma once

#include <pthread.h>

// A plain, non-recursive mutex: a thread that holds it must not lock it again.
class CppLock
{
public:
    CppLock();
    virtual ~CppLock();

    CppLock(const CppLock&) = delete;
    CppLock& operator=(const CppLock&) = delete;

    void Lock();
    void Unlock();

private:
    pthread_mutex_t mutex;
};
