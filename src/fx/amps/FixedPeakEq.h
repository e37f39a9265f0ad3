#pragma once

#include "dsp/FiltBiQuad.h"

#include <array>

// Peaking bands at fixed centres whose gains glide toward their knob targets: each block every
// band's gain in dB moves 1 % of the remaining distance (FiltBiQuad::setFixPKGain), so a new
// band, flat at 0 dB, reaches target * (1 - 0.99^m) after m blocks. Centres, Q and targets are
// set on the message thread (a centre again after a rate change; the current gains are kept),
// glide() and process() run on the audio thread.
class FixedPeakEq
{
public:
    static constexpr int kMaxBands = 4;

    explicit FixedPeakEq(int bandCount) noexcept : count(bandCount < kMaxBands ? bandCount : kMaxBands) {}

    void setCentre(int band, float hz, float q) noexcept;
    // Kept as float.
    void setTarget(int band, double db) noexcept
    {
        targets[static_cast<size_t>(band)] = static_cast<float>(db);
    }
    // The two knob laws of the bass models: 30 v - 15 dB and 24 v - 12 dB, in double.
    static float wideDb(float v) noexcept { return static_cast<float>(30.0 * static_cast<double>(v) - 15.0); }
    static float narrowDb(float v) noexcept
    {
        return static_cast<float>(24.0 * static_cast<double>(v) - 12.0);
    }

    // Once per block, every band in band order.
    void glide() noexcept;
    // Every band in band order, in place.
    void process(float* x, unsigned n) noexcept;

    const FiltBiQuad& band(int i) const noexcept { return bands[static_cast<size_t>(i)]; }
    float centre(int i) const noexcept { return centres[static_cast<size_t>(i)]; }
    float target(int i) const noexcept { return targets[static_cast<size_t>(i)]; }
    int size() const noexcept { return count; }

private:
    std::array<FiltBiQuad, kMaxBands> bands;
    std::array<float, kMaxBands> centres{};
    std::array<float, kMaxBands> targets{};
    int count;
};
