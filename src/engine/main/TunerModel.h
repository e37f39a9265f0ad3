#pragma once

#include "engine/graph/AudioProcessor.h"
#include "model/CppLock.h"

#include <atomic>
#include <string>

class ITuner;

// The tuner as a graph node outside every chain: while active it analyses input channel 0 of
// each block, keeps the latest reading, copies the input to the output and can silence it.
//
// Threads: Process on the audio thread stores a block's readings under `readingsLock`; readers
// on the message thread copy them under the same lock. The mute flag and the activation are
// atomics that the next block reads.
class TunerModel : public cv::audioprocessor::AudioProcessor
{
public:
    TunerModel();
    ~TunerModel() override;

    std::string name() override { return "TunerModel"; }
    void onSystemParamChanged(const SystemParam& sp) override;
    bool Process(ProcessParam* pp) noexcept override;

    bool isOutputMuted() const noexcept { return outputMuted; }
    void setOutputMuted(bool muted) noexcept { outputMuted = muted; }
    void setDetectionThreshold(float x);
    void setNoHarmonicThreshold(float x);
    void setResetNoHarmonicThreshold(float x);

    // The detector (message thread only: its setters).
    ITuner* getTuner() const noexcept { return tuner; }
    float getA4Freq() const noexcept { return a4Freq; }
    // Hz, to the detector and to the reading shown to the user.
    void setA4Freq(float hz);

    // The last block's readings: Hz, cents, octave, 1 without a pitch, and the note's label
    // (held inline: stored without allocation on the audio thread).
    struct Readings
    {
        float frequency = 0.0f;
        float cent = 0.0f;
        float octave = 0.0f;
        float noSignal = 0.0f;
        wchar_t noteName[8] = {};
    };
    // A copy, taken under the readings lock.
    Readings readings();

private:
    ITuner* tuner;
    Readings last;
    std::atomic<bool> outputMuted{false};
    std::atomic<float> a4Freq{440.0f};
    CppLock readingsLock;
};
