/*
 * Sends one usage record on a thread of its own; the owner starts it, and the destructor waits for
 * it to end.
 */
#include "shell/AnalyticLogThread.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/ServiceSettings.h"
#include "shell/UsageRecord.h"

AnalyticLogThread::AnalyticLogThread(int wrapperTypeIn)
    : juce::Thread("AnalyticLogThread"), wrapperType(wrapperTypeIn)
{
}

// A transfer in progress sees the request to stop and is cancelled.
AnalyticLogThread::~AnalyticLogThread()
{
    // No time limit: run() uses this object's members, so they must outlive it.
    stopThread(-1);
}

void AnalyticLogThread::run()
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "sending analytic data..");
    UsageRecord record(ServiceSettings::load(), UsageRecord::thisComputer(wrapperType));
    record.shouldStop = [this] { return threadShouldExit(); };
    result = record.sendAnalyticsLog();
}
