/*
 * Multiplies a driven and shaped copy of the input by a cosine carrier whose frequency a slower
 * oscillator sweeps. applyParameter turns the knobs into working values, which runPiece reads: it
 * conditions the whole piece first, then sweeps, glides and mixes sample by sample. Both
 * oscillators are sample counters that carry over between pieces along with the smoothed
 * frequency, so the pieces have to run in order.
 */
#include "fx/modulation/FxMoogRingModulator.h"

#include "dsp/FxFormat.h"
#include "dsp/Glide.h"
#include "fx/modulation/ChorusLine.h"
#include "fx/modulation/ChorusRates.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.4f}, {0.0f}, {0.0f}, {0.0f}, {0.5f}, {0.0f}, {0.5f}};
constexpr double kCarrierGlide = 0.01;

// Each third of the knob is one stretch of the range: bottom and span per third, Hz.
struct Third
{
    float bottom, span;
};
constexpr Third kLow[] = {{0.6f, 1.9f}, {2.5f, 17.5f}, {20.0f, 60.0f}};
constexpr Third kHigh[] = {{30.0f, 90.0f}, {120.0f, 880.0f}, {1000.0f, 3000.0f}};

std::wstring hertzText(float hz)
{
    const auto f = static_cast<double>(hz);
    // The decimals shrink as the value grows: 45.6 reads "45.6Hz" and 1234 reads "1.23KHz".
    if (hz < 10.0f)
        return wstringWithFormat(L"%1.2fHz", f);
    if (hz < 100.0f)
        return wstringWithFormat(L"%1.1fHz", f);
    if (hz < 1000.0f)
        return wstringWithFormat(L"%1.0fHz", f);
    return wstringWithFormat(L"%1.2fKHz", f / 1000.0);
}

// One oscillator step: n returns to 0 once it has covered a period at `rate`.
void advance(int& n, float rate, float fs) noexcept
{
    // A period is a whole number of samples, rounded up: 100 Hz at 48,000 Hz wraps at 480, 7 Hz at
    // 6,858.
    if (static_cast<float>(++n) * rate >= fs)
        n = 0;
}
} // namespace

FxMoogRingModulator::FxMoogRingModulator()
{
    defineParameters(kParameters);
    highPass.setHPF(20.0f);
    shaper.setPoly4Bias(0.5f, 2.0f, 0.0f, -0.4534f, 0.4966f, 0.35f, -1.3f, -1.1f, 1.8f, 2.166f);
    reapplyParameters({0, 1, 2, 4, 5, 6, 3});
}

// The high-pass keeps its corner at the new rate.
void FxMoogRingModulator::onSampleRateChanged()
{
    highPass.setHPF(20.0f);
}

float FxMoogRingModulator::carrierFor(float value, bool high) noexcept
{
    const auto v = static_cast<double>(value);
    const int third = v < 0.333 ? 0 : (v < 0.666 ? 1 : 2);
    const double start = third == 0 ? 0.0 : (third == 1 ? 0.333 : 0.666);
    // Stretches the position within the third to about 0 .. 1: a knob of 0.5 lies in the middle
    // third with u = 0.501, which in the low range gives 2.5 Hz plus 17.5 Hz times the taper of
    // 0.501.
    const auto u = static_cast<float>(3.0 * (v - start));
    const Third& t = (high ? kHigh : kLow)[third];
    return t.bottom + t.span * ChorusRates::taper(u);
}

void FxMoogRingModulator::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        amount = 0.4f * value;
        break;
    case 1:
        shape = value;
        break;
    case 2:
        lfoRate = 24.9f * ChorusRates::taper(value) + 0.1f;
        break;
    case 3:
        // A third of the knob is unity gain; 0 gives a factor of about 0.56 and 1 about 3.16.
        drive = static_cast<float>(std::pow(10.0, (15.0 * static_cast<double>(value) - 5.0) / 20.0));
        break;
    case 4:
        mix = value;
        break;
    case 5:
        range = value;
        // The range and frequency cases each read the other's stored value, so the carrier is
        // right whichever changes last.
        carrier = carrierFor(param(6), range >= 0.5f);
        break;
    case 6:
        carrier = carrierFor(value, range >= 0.5f);
        break;
    default:
        break;
    }
}

// The shape text tells what runs: the square up to 0.5.
std::wstring FxMoogRingModulator::getParameterText(int index)
{
    switch (index)
    {
    case 1:
        return param(1) > 0.5f ? L"Sin" : L"Square";
    case 2:
        return wstringWithFormat(lfoRate < 10.0f ? L"%1.2fHz" : L"%1.1fHz", static_cast<double>(lfoRate));
    case 5:
        return param(5) < 0.5f ? L"LO" : L"HI";
    case 6:
        return hertzText(carrier);
    default:
        return FxCommon::getParameterText(index);
    }
}

void FxMoogRingModulator::runPiece(const float* in, float* out, int n) noexcept
{
    const float fs = LibCommon::sampleRate;
    // Drive, high-pass and shaper on a copy: the caller's input stays as it arrived.
    float* x = driven.data();
    for (int i = 0; i < n; ++i)
        x[i] = ChorusLine::admit(in[i]) * drive;
    const auto count = static_cast<unsigned>(n);
    highPass.HPF_Process(x, x, count);
    shaper.poly4BiasProcess(x, x, count);
    const bool sine = shape > 0.5f;
    for (int i = 0; i < n; ++i)
    {
        const float arg = LibCommon::twoPi * lfoRate * static_cast<float>(lfoCounter) / fs;
        auto l = static_cast<float>(std::cos(static_cast<double>(arg)));
        // Clipping four times the cosine holds the value at its limits wherever the cosine is
        // beyond 0.25 either way, which leaves short slopes in place of hard edges.
        if (!sine)
            l = std::clamp(4.0f * l, -1.0f, 1.0f);
        // The amount is at most 0.4, so the factor stays within 0.6 .. 1.4; the default knob gives
        // 0.16, which moves a 100 Hz carrier between 84 and 116 Hz.
        const float k = 1.0f + amount * l;
        advance(lfoCounter, lfoRate, fs);
        // The glide softens jumps from the square sweep or from a knob.
        frequency = glideDouble(frequency, k * carrier, kCarrierGlide);
        const float c = std::cos(static_cast<float>(carrierCounter) * LibCommon::twoPi * frequency / fs);
        advance(carrierCounter, frequency, fs);
        // The unmodulated share is the driven and shaped signal, not the raw input. At a mix of
        // 0.5 the gain swings between 0 and 1; at 1 it is the bare carrier.
        out[i] = (1.0f - mix) * x[i] + c * (x[i] * mix);
    }
}

void FxMoogRingModulator::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    ModulationBlock::forEachPiece(p.iFrames,
                                  [&](int from, int n) { runPiece(p.in[0] + from, p.out[0] + from, n); });
    ModulationBlock::finish(p, 1);
}
