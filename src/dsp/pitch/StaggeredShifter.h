#pragma once

#include "dsp/pitch/PitchShifter.h"

#include <array>
#include <memory>

// A pitch shifter that hands its input on to the one it wraps up to half a stretch window's
// step late, for as long as that one still holds the output asked for. The stretch does a
// window's work at once when its input reaches a window; fed in step with a twin (the other
// channel of a stereo effect), the two would do it in the same block, and lagging one of them
// moves its work to a later block. What comes out is what the wrapped shifter gives when fed on
// time: when it runs short the held input goes in at once, and so it does before any change of
// setting, rate or pitch, which then applies where it would have applied. A lag that made the
// output run short is shortened by the shortfall, so the lag settles where it never does.
class StaggeredShifter final : public PitchShifter
{
public:
    static constexpr int kCapacity = 4096;

    explicit StaggeredShifter(std::unique_ptr<PitchShifter> wrapped);

    // Samples held back at most: the share given of half the window step of the settings given
    // (itself at most half the capacity); 0 until the sequence, overlap and rate are known.
    int lag() const noexcept { return maxHeld; }
    // 0 to 1, 1 as built: shifters fed alike can lag apart. Allocates nothing; input held past
    // a shorter lag goes on at the next exchange.
    void setLagShare(double share) noexcept;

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
    void applyLag() noexcept;
    void handOver(int n) noexcept;
    PitchShifter& handedOver() noexcept;

    std::unique_ptr<PitchShifter> shifter;
    std::array<float, kCapacity> held{};
    int first = 0; // the oldest sample held
    int count = 0;
    int maxHeld = 0;
    int sequenceMs = 0;
    int overlapMs = 0;
    unsigned sampleRate = 0;
    double lagShare = 1.0;
    bool flowing = false; // output came since the last clear
};
