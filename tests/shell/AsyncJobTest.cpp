/*
 * Checks the order, error handling, waking and stopping of `AsyncJob`. Several tests keep the
 * worker in an inner block: its destructor has to finish the worker before the results are read,
 * so plain variables need no lock.
 */
#include "shell/AsyncJob.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <stdexcept>
#include <string>

namespace
{
bool logged(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}
} // namespace

TEST(AsyncJob, RunsJobsInOrderUpToTheStopJob)
{
    std::string ran;
    {
        AsyncJob worker;
        worker.InsertJob([&] { ran += 'A'; });
        worker.InsertJob([&] { ran += 'B'; });
        // An empty job marks the end: A and B run before it, and C, queued behind it, is dropped.
        worker.InsertJob(AsyncJob::Job());
        worker.InsertJob([&] { ran += 'C'; });
    }
    EXPECT_EQ(ran, "AB");
}

TEST(AsyncJob, InsertingNeverWaitsForTheRunningJob)
{
    std::latch release(1);
    std::latch started(1);
    std::string ran;
    {
        AsyncJob worker;
        worker.InsertJob(
            [&]
            {
                started.count_down();
                release.wait();
                ran += 'A';
            });
        // Makes sure the first job is running, not just queued, when the second is inserted.
        started.wait();
        // Would deadlock if InsertJob waited for the job that waits for us.
        worker.InsertJob([&] { ran += 'B'; });
        release.count_down();
    }
    EXPECT_EQ(ran, "AB");
}

TEST(AsyncJob, AThrowingJobIsLoggedAndTheNextRuns)
{
    LogCapture::instance().take();
    bool nextRan = false;
    {
        AsyncJob worker;
        worker.InsertJob([] { throw std::runtime_error("broken job"); });
        // An int does not derive from `std::exception`, so there is no message to log and the
        // worker needs a catch-all handler.
        worker.InsertJob([] { throw 7; });
        worker.InsertJob([&] { nextRan = true; });
    }
    EXPECT_TRUE(nextRan);
    const auto lines = LogCapture::instance().take();
    EXPECT_TRUE(logged(lines, "worker job failed: broken job"));
    EXPECT_TRUE(logged(lines, "unknown exception"));
}

TEST(AsyncJob, WakeRunsTheHandlerOnTheWorker)
{
    std::latch woken(1);
    std::thread::id handlerThread;
    AsyncJob worker(
        [&]
        {
            // Written before the count down, so the test can read it once `wait` returns.
            handlerThread = std::this_thread::get_id();
            woken.count_down();
        });
    worker.Wake();
    woken.wait();
    EXPECT_NE(handlerThread, std::this_thread::get_id());
}

TEST(AsyncJob, StopRunsWhatWasQueuedBefore)
{
    int ran = 0;
    AsyncJob worker;
    for (int i = 0; i < 100; ++i)
        worker.InsertJob([&] { ++ran; });
    worker.Stop();
    // The worker still exists here, so `Stop` itself must have waited for all 100 jobs.
    EXPECT_EQ(ran, 100);
    // A repeated stop must return as well, and the destructor still follows it.
    worker.Stop();
}
