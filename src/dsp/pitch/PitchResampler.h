#pragma once

#include "dsp/pitch/AntiAliasFir.h"

#include <array>

// The rate change of a pitch shift, after the time stretch: a stream read at `ratio` source
// samples per output sample by cubic (Catmull-Rom) interpolation, low-passed first at 0.5 /
// ratio when it is read faster than it was written. Source samples go into a fixed buffer and
// are consumed as the output asks for them, so a block's work follows its output length.
class PitchResampler
{
public:
    static constexpr int kCapacity = 4096;

    // Four octaves either way, more than any shift asks; a value that is no ratio reads 1:1.
    static double limited(double sourcePerOutput) noexcept;

    void setRatio(double sourcePerOutput) noexcept;
    void setAntiAlias(bool on) noexcept;
    // Whether the ratio changes only before clear(): at a whole ratio, source samples no read
    // reaches are then not kept.
    void setFixedRatio(bool fixed) noexcept { fixedRatio = fixed; }

    // Where the next source samples go, room() of them at most; commit(n) takes n written there.
    // compact() first makes the room the consumed samples held.
    void compact() noexcept;
    float* space() noexcept { return source.data() + count; }
    int room() const noexcept { return kCapacity - count; }
    void commit(int n) noexcept { commitFrom(space(), n); }
    // commit() of n samples read from elsewhere, as if written to space() first.
    void commitFrom(const float* samples, int n) noexcept;
    // Source samples still missing for `outputs` more output samples.
    int wanted(int outputs) const noexcept;

    // Whether every read position is exact (whole steps, or an octave or two down): outputs then
    // have the same bits however their reads are split.
    bool exactPositions() const noexcept;
    // Whether source samples pass the low-pass as a pure delay: committing them is a copy.
    bool unfiltered() const noexcept { return !filtered || ratio <= 1.0; }

    // Writes up to n output samples from the source held; returns how many.
    int read(float* out, int n) noexcept;
    void clear() noexcept;

private:
    static constexpr int kMostPerSample = 16; // the widest ratio's outputs per source sample

    void applyCutoff() noexcept;
    int readable(int n) const noexcept;
    int exactSubmultiple() const noexcept;
    void readSubmultiple(const float* s, float* out, int m, int per) const noexcept;
    static void fourSamples(const float* s, const float* t, int per, float* out) noexcept;

    AntiAliasFir antiAlias;
    std::array<float, kCapacity> source{};
    int count = 0;
    int index = 1; // the second of the four samples the next output is interpolated from
    double fraction = 0.0;
    double ratio = 1.0;
    double outputsPerSource = 1.0;
    int wholePer = 0;  // outputs per source sample where the ratio is 1 / 2^e, else 0
    int wholeStep = 1; // the ratio where it is whole, else 0
    bool filtered = true;
    bool fixedRatio = false;
};
