#pragma once

#include "dsp/pitch/PitchResampler.h"
#include "dsp/pitch/PitchShifter.h"

#include <memory>

namespace soundtouch
{
class SoundTouch;
}

// The pitch shifter over the SoundTouch library (float samples). The library only stretches
// time, by 1 / pitch; the rate change that turns the stretch into a shift is ours. The
// library's own rate transposer redesigns its anti-alias filter with new[] at every new pitch,
// so it is held at rate 1 and a pitch change costs no allocation.
class SoundTouchShifter final : public PitchShifter
{
public:
    SoundTouchShifter();
    ~SoundTouchShifter() override;

    void setSetting(int setting, int value) override;
    void setSampleRate(unsigned rate) override;
    void setChannels(unsigned channels) override;
    void setRate(double newRate) override;
    void setPitchOctaves(double octaves) override;
    void setPitchSemiTones(double semitones) override;
    void putSamples(const float* samples, unsigned n) noexcept override;
    unsigned receiveSamples(float* out, unsigned n) noexcept override;
    void clear() noexcept override;

private:
    void applyPitch() noexcept;

    std::unique_ptr<soundtouch::SoundTouch> touch;
    PitchResampler resampler;
    double pitch = 1.0;
    double speed = 1.0; // setRate's factor on the pitch
};
