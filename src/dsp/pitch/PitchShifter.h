#pragma once

// The calls the effects make of a pitch shifter (one SoundTouch object): its settings, format,
// pitch, and the block exchange. The effects own one through this interface so that tests can
// put a spy in its place. Settings, rate and format belong to construction and rate changes
// (they may allocate); the pitch setters, putSamples, receiveSamples and clear run on the audio
// thread once prime() has grown the buffers.
class PitchShifter
{
public:
    // SoundTouch's setting numbers.
    enum Setting
    {
        kUseAntiAliasFilter = 0,
        kUseQuickSeek = 2,
        kSequenceMs = 3,
        kSeekWindowMs = 4,
        kOverlapMs = 5
    };

    virtual ~PitchShifter() = default;

    virtual void setSetting(int setting, int value) = 0;
    virtual void setSampleRate(unsigned rate) = 0;
    virtual void setChannels(unsigned channels) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setPitchOctaves(double octaves) = 0;
    virtual void setPitchSemiTones(double semitones) = 0;
    virtual void putSamples(const float* samples, unsigned n) noexcept = 0;
    // Writes at most n samples to out and returns how many; the rest of out is left alone.
    virtual unsigned receiveSamples(float* out, unsigned n) noexcept = 0;
    // Drops every sample held; keeps the settings and the buffers' capacity.
    virtual void clear() noexcept = 0;

    // Grows the buffers for blocks of up to maxBlock frames by feeding and draining silence,
    // then clears. Not the audio thread.
    void prime(unsigned maxBlock);

    // The time stretch's windows, in milliseconds.
    struct StretchWindows
    {
        int sequenceMs, seekWindowMs, overlapMs;
    };
    // One channel at `rate`: anti-alias filter and quick seek on, these windows, no rate change,
    // `octaves` of shift, primed for blocks of up to maxBlock frames. Not the audio thread.
    void setUpVoice(unsigned rate, StretchWindows windows, double octaves, unsigned maxBlock);
};
