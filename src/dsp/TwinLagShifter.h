#pragma once

#include "dsp/pitch/PitchShifter.h"
#include "dsp/pitch/StaggeredShifter.h"

#include <memory>

// The pitch shifter of one channel instance of a stereo pair. It is fed on time until
// lagBehind(), then through a StaggeredShifter: the second channel's shifter then does its
// window work in other blocks than the first's, so that no block carries both. Its output
// stays the wrapped shifter's, but for where the stretch's windows fall.
class TwinLagShifter final : public PitchShifter
{
public:
    explicit TwinLagShifter(std::unique_ptr<PitchShifter> wrapped);

    // From now on the input goes in late (up to half a window step); for good.
    void lagBehind() noexcept { feed = &staggered; }
    bool lagging() const noexcept { return feed == &staggered; }

    void setSetting(int setting, int value) override { staggered.setSetting(setting, value); }
    void setSampleRate(unsigned rate) override { staggered.setSampleRate(rate); }
    void setChannels(unsigned channels) override { staggered.setChannels(channels); }
    void setRate(double rate) override { staggered.setRate(rate); }
    void setPitchOctaves(double octaves) override { staggered.setPitchOctaves(octaves); }
    void setPitchSemiTones(double semitones) override { staggered.setPitchSemiTones(semitones); }
    void putSamples(const float* samples, unsigned n) noexcept override { feed->putSamples(samples, n); }
    unsigned receiveSamples(float* out, unsigned n) noexcept override
    {
        return staggered.receiveSamples(out, n);
    }
    void clear() noexcept override { staggered.clear(); }

private:
    // Fed directly, the wrapped shifter; the staggered one holds nothing then and passes its
    // output and every setting straight on.
    PitchShifter* direct;
    StaggeredShifter staggered;
    PitchShifter* feed;
};
