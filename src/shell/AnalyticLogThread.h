#pragma once

#include <juce_core/juce_core.h>

// Keeps the usage record once per start, on its own thread, and ends.
class AnalyticLogThread : public juce::Thread
{
public:
    explicit AnalyticLogThread(int wrapperType);
    ~AnalyticLogThread() override;

    void run() override;
    // Whether the record was kept; read after the thread has ended.
    bool succeeded() const { return result.load(); }

private:
    int wrapperType;
    std::atomic<bool> result{false};
};
