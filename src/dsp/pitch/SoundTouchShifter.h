#pragma once

#include "dsp/pitch/PitchShifter.h"

#include <memory>

namespace soundtouch
{
class SoundTouch;
}

// The pitch shifter over the SoundTouch library (float samples).
class SoundTouchShifter final : public PitchShifter
{
public:
    SoundTouchShifter();
    ~SoundTouchShifter() override;

    void setSetting(int setting, int value) override;
    void setSampleRate(unsigned rate) override;
    void setChannels(unsigned channels) override;
    void setRate(double rate) override;
    void setPitchOctaves(double octaves) override;
    void setPitchSemiTones(double semitones) override;
    void putSamples(const float* samples, unsigned n) noexcept override;
    unsigned receiveSamples(float* out, unsigned n) noexcept override;
    void clear() noexcept override;

private:
    std::unique_ptr<soundtouch::SoundTouch> touch;
};
