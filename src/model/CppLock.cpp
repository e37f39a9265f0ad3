/*
 * Wraps a pthread mutex with default attributes; it must be unlocked when destroyed.
 */
#include "model/CppLock.h"

CppLock::CppLock()
{
    pthread_mutex_init(&mutex, nullptr);
}

CppLock::~CppLock()
{
    pthread_mutex_destroy(&mutex);
}

void CppLock::Lock()
{
    pthread_mutex_lock(&mutex);
}

void CppLock::Unlock()
{
    pthread_mutex_unlock(&mutex);
}
