#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

// The worker thread: jobs run one after the other, in the order they were inserted. A job is
// taken off the list under the mutex and run outside it, so InsertJob never waits for a running
// job. An empty job is the stop job: the worker ends there and the jobs after it never run.
//
// The audio thread cannot insert jobs (the list allocates and locks); it calls Wake, which makes
// the worker run the wake handler once more (see the constructor).
class AsyncJob
{
public:
    using Job = std::function<void()>;

    // onWake runs on the worker after every Wake (several Wakes may be joined into one run),
    // also for a Wake made before the stop job.
    explicit AsyncJob(Job onWake = {});
    // Inserts the stop job and joins the thread; jobs still listed are destroyed unrun.
    ~AsyncJob();

    AsyncJob(const AsyncJob&) = delete;
    AsyncJob& operator=(const AsyncJob&) = delete;

    // Any thread, a job on this worker too: nothing here waits for a running job.
    void InsertJob(Job job);
    // Real-time safe: no lock, no allocation, never blocks.
    void Wake() noexcept;
    // Stops the worker as the destructor does; afterwards only the destructor may follow.
    void Stop();

private:
    void run();
    bool runListedJobs();
    void runWakeHandlerIfWoken() noexcept;
    static void runGuarded(const Job& job) noexcept;

    std::list<Job> jobs;
    std::unique_ptr<std::thread> thread;
    std::mutex mutex;
    // One release per insertion or wake; the worker sleeps on it when it has nothing to do.
    std::counting_semaphore<> signal{0};
    std::atomic<bool> wakePending{false};
    Job wakeHandler;
};
