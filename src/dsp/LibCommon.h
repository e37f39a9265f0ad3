#pragma once

#include <atomic>

// Root of every DSP object: the one library-wide sample rate and the rate hook.
class LibCommon
{
public:
    LibCommon() = default;
    LibCommon(const LibCommon&) = default;
    LibCommon& operator=(const LibCommon&) = default;
    virtual ~LibCommon() = default;
    // Recompute everything that depends on LibCommon::sampleRate.
    virtual void onSampleRateChanged() {}

    // Hz; shared by every effect and filter. Written only through FxCommon::setSampleRate
    // (and by tests, which set it first), possibly while the audio thread reads it: atomic, and
    // read once into a local where a loop needs it.
    static std::atomic<float> sampleRate;
    static_assert(std::atomic<float>::is_always_lock_free, "the audio thread reads the rate lock-free");
    static constexpr float pi = 3.1415927f;
    static constexpr float twoPi = 6.2831855f;
};
