/*
 * Runs queued jobs on a single thread that sleeps on a semaphore. Each pass takes one permit, runs
 * the wake handler if a wake is pending, then empties the list, so a later permit may simply find
 * nothing left to do.
 */
#include "shell/AsyncJob.h"

#include "model/CVLogWithSrcLocation.h"

#include <exception>

AsyncJob::AsyncJob(Job onWake) : wakeHandler(std::move(onWake))
{
    // Started in the body, when the mutex, semaphore and flag declared after the thread exist.
    thread = std::make_unique<std::thread>([this] { run(); });
}

AsyncJob::~AsyncJob()
{
    Stop();
}

void AsyncJob::Stop()
{
    if (!thread)
        return;
    InsertJob(Job());
    // Stop must not be called from a job on this worker, which would then join itself.
    thread->join();
    thread.reset();
}

void AsyncJob::InsertJob(Job job)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(std::move(job));
    }
    signal.release();
}

void AsyncJob::Wake() noexcept
{
    // The flag goes first, so the worker released by the semaphore finds it set.
    wakePending.store(true, std::memory_order_release);
    signal.release();
}

void AsyncJob::run()
{
    for (;;)
    {
        signal.acquire();
        runWakeHandlerIfWoken();
        if (!runListedJobs())
        {
            // A wake that came before the stop job still counts.
            runWakeHandlerIfWoken();
            return;
        }
    }
}

void AsyncJob::runWakeHandlerIfWoken() noexcept
{
    // The exchange joins wakes: three before this point give one run, and one arriving during the
    // handler gives another.
    if (wakePending.exchange(false, std::memory_order_acq_rel) && wakeHandler)
        runGuarded(wakeHandler);
}

// False when the stop job was reached (it stays listed).
bool AsyncJob::runListedJobs()
{
    for (;;)
    {
        Job job;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (jobs.empty())
                return true;
            if (!jobs.front())
                return false;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        runGuarded(job);
    }
}

void AsyncJob::runGuarded(const Job& job) noexcept
{
    try
    {
        job();
    }
    catch (const std::exception& e)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "worker job failed: %s", e.what());
    }
    catch (...)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "worker job failed with an unknown exception");
    }
}
