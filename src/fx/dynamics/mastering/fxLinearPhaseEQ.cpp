/*
 * Turns a flat list of parameters into FIR bands and runs those that are on over channel 0. The
 * index divided by 5 picks the band and the remainder picks the setting. Frequencies are stored in
 * Hz and divided by m_fSampleRate on their way to the design, so the rate has to be stored before
 * a frequency is applied; the constructor and the rate change both keep that order.
 */
#include "fx/dynamics/mastering/fxLinearPhaseEQ.h"

#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kCount = fxLinearPhaseEQ::kBands * 5;

// Raw units, limited to where a biquad design stays a finite, stable filter.
constexpr std::array<FxParameterSpec, kCount> makeSpecs()
{
    std::array<FxParameterSpec, kCount> specs{};
    for (int b = 0; b < fxLinearPhaseEQ::kBands; ++b)
    {
        // Each band owns five neighbouring entries: band 2 fills 10 to 14.
        FxParameterSpec* band = specs.data() + 5 * b;
        band[0] = {0.0f};
        band[1] = {0.001f};
        band[2] = {0.0f, 0.0f, 20000.0f};
        band[3] = {0.0f, -30.0f, 30.0f};
        band[4] = {0.707f, 0.1f, 20.0f};
    }
    return specs;
}
constexpr std::array<FxParameterSpec, kCount> kParameters = makeSpecs();
} // namespace

fxLinearPhaseEQ::fxLinearPhaseEQ()
{
    defineParameters(kParameters);
    // The library's rate now, so that frequencies set before the host's first rate change
    // are designed in Hz at the rate the effect runs at.
    m_fSampleRate = LibCommon::sampleRate;
    // The bands must exist before the defaults are set, because applyParameter dereferences them.
    for (auto& band : m_band)
        band = std::make_unique<LinearPhaseFilterProcess>(kTaps);
    for (int i = 0; i < kCount; ++i)
        setParameter(i, kParameters[static_cast<size_t>(i)].defaultValue);
}

Mastering::FilterType fxLinearPhaseEQ::FloatToFilterType(float value)
{
    std::printf("fxLinearPhaseEQ::FloatToFilterType >> value:%f\n", static_cast<double>(value));
    constexpr float codes[] = {0.0f, 0.001f, 0.002f, 0.003f, 0.004f};
    // The match is exact, and entry i gives type i + 1: 0.001 is entry 1 and gives 2. A value
    // without a match gives kNoFilter.
    for (int i = 0; i < 5; ++i)
        if (value == codes[i])
            return static_cast<Mastering::FilterType>(i + 1);
    return Mastering::kNoFilter;
}

void fxLinearPhaseEQ::setParameter(int index, float value)
{
    std::printf("fxLinearPhaseEQ setParameter >> index:%d, newValue:%f\n", index, static_cast<double>(value));
    FxCommon::setParameter(index, value);
}

void fxLinearPhaseEQ::applyParameter(int index, float value)
{
    LinearPhaseFilterProcess& band = *m_band[index / 5];
    switch (index % 5)
    {
    case 0:
        m_bOn[index / 5] = value > 0.5f;
        // A band that is off is not fed, so its history goes stale. Clearing it keeps old samples
        // from sounding when the band comes back.
        band.ClearProcessBuffer();
        break;
    case 1:
        band.SetType(FloatToFilterType(value));
        break;
    // 20000 Hz is 0.454 cycles per sample at 44100 Hz, but 0.625 at 32000 Hz, where the limit of
    // 0.49 takes over.
    case 2:
        // Below the Nyquist frequency at any rate.
        band.SetFreq(std::min(RealFreqToNormalizedFreq(value), 0.49f));
        break;
    case 3:
        band.SetDBGain(value);
        break;
    default:
        band.SetQ(value);
        break;
    }
}

std::wstring fxLinearPhaseEQ::getParameterText(int index)
{
    if (!parameters().contains(index))
        return {};
    switch (index % 5)
    {
    case 2:
        return wstringWithFormat(L"%1.2fHz", static_cast<double>(param(index)));
    case 3:
        return wstringWithFormat(L"%1.2fdB", static_cast<double>(param(index)));
    case 4:
        return wstringWithFormat(L"%1.2f", static_cast<double>(param(index)));
    default:
        return {};
    }
}

void fxLinearPhaseEQ::onSampleRateChanged()
{
    std::printf("fxLinearPhaseEQ onSampleRateChanged >> sample_rate:%f\n",
                static_cast<double>(LibCommon::sampleRate));
    m_fSampleRate = LibCommon::sampleRate;
    for (int b = 0; b < kBands; ++b)
    {
        // The band makes no new coefficients for the rate alone. Setting the stored frequency
        // again does that: 1000 Hz moves from 0.0227 cycles per sample at 44100 Hz to 0.0208 at
        // 48000 Hz.
        m_band[b]->SetSampleRate(m_fSampleRate);
        setParameter(5 * b + 2, param(5 * b + 2));
    }
}

void fxLinearPhaseEQ::powerOn(bool on)
{
    std::printf("fxLinearPhaseEQ::powerOn %d\n", on ? 1 : 0);
    FxCommon::powerOn(on);
    // With the histories emptied at power off, the next start does not begin with the tail of
    // earlier audio.
    if (!on)
        for (auto& band : m_band)
            band->ClearProcessBuffer();
}

void fxLinearPhaseEQ::reset()
{
    if (m_guard.takePoisoned())
        for (auto& band : m_band)
            band->ClearProcessBuffer();
}

void fxLinearPhaseEQ::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    if (n <= 0)
        return;
    float* out = p.out[0];
    // The bands work in place on the output, so the input is moved there first. With every band
    // off, this copy is the result.
    if (out != p.in[0])
        std::memmove(out, p.in[0], static_cast<size_t>(n) * sizeof(float));
    // The bands run in series, so their gains in dB add up, and so do their delays: three bands on
    // give 3 * 127 = 381 samples.
    for (int b = 0; b < kBands; ++b)
        if (m_bOn[b])
            m_band[b]->Process(out, out, n);
    m_guard.finish(out, n);
}
