#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"

#include <cstdint>
#include <span>
#include <variant>

// One fixed filter of an amp chain: a one-pole high-pass or low-pass, or a biquad of the usual
// equaliser designs. Gains in dB, frequencies in Hz; shape is the biquad's Q or shelf argument.
struct AmpFilterSpec
{
    enum class Kind : uint8_t
    {
        None,
        HighPass1,
        LowPass1,
        LowPass,
        LowShelf,
        HighShelf,
        Peak,
        HighPass,
    };
    Kind kind = Kind::None;
    float gainDb = 0.0f;
    float hz = 0.0f;
    float shape = 0.0f;
    // A biquad run sample by sample (double-precision state) rather than over the block.
    bool perSample = false;
};

constexpr AmpFilterSpec highPass1(float hz)
{
    return {AmpFilterSpec::Kind::HighPass1, 0.0f, hz, 0.0f};
}
constexpr AmpFilterSpec lowPass1(float hz)
{
    return {AmpFilterSpec::Kind::LowPass1, 0.0f, hz, 0.0f};
}
constexpr AmpFilterSpec lowPass(float gainDb, float hz, float q)
{
    return {AmpFilterSpec::Kind::LowPass, gainDb, hz, q};
}
constexpr AmpFilterSpec lowShelf(float gainDb, float hz, float s)
{
    return {AmpFilterSpec::Kind::LowShelf, gainDb, hz, s};
}
constexpr AmpFilterSpec highShelf(float gainDb, float hz, float s)
{
    return {AmpFilterSpec::Kind::HighShelf, gainDb, hz, s};
}
constexpr AmpFilterSpec peak(float gainDb, float hz, float q)
{
    return {AmpFilterSpec::Kind::Peak, gainDb, hz, q};
}
constexpr AmpFilterSpec highPass(float gainDb, float hz, float q)
{
    return {AmpFilterSpec::Kind::HighPass, gainDb, hz, q};
}
// `filter` run sample by sample.
constexpr AmpFilterSpec perSample(AmpFilterSpec filter)
{
    filter.perSample = true;
    return filter;
}

// The filter of one AmpFilterSpec. configure() (message thread) designs it at
// LibCommon::sampleRate and keeps the filter memory; process() runs on the audio thread.
class AmpFilter
{
public:
    // A stage that runs oversampled by `oversampling` is designed at the base rate for
    // hz / oversampling, the same filter at the higher rate.
    void configure(const AmpFilterSpec& spec, int oversampling = 1) noexcept;
    // In place, over a block or a piece of one; a filter of kind None leaves the signal alone.
    void process(float* x, unsigned n) noexcept;

    const AmpFilterSpec& spec() const noexcept { return current; }
    // The biquad of a biquad kind, else null.
    const FiltBiQuad* biquad() const noexcept { return std::get_if<FiltBiQuad>(&filter); }
    // The biquad when it runs over the block (the form a series runs together), else null.
    FiltBiQuad* blockBiquad() noexcept
    {
        return current.perSample ? nullptr : std::get_if<FiltBiQuad>(&filter);
    }
    bool passesThrough() const noexcept { return std::holds_alternative<std::monostate>(filter); }

    // The filters in their order, in place; neighbouring biquads of the block form run together
    // (BiquadSeries) with the bits of running them one by one.
    static void runSeries(std::span<AmpFilter> filters, float* x, unsigned n) noexcept;

private:
    AmpFilterSpec current;
    std::variant<std::monostate, FiltOnePole, FiltBiQuad> filter;
};
