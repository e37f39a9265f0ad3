// A sine of rising level through each preamp against a direct evaluation of the two tube
// curves: the linear stages around them as their frequency responses at the test frequency,
// the filters between the curves run on the oversampled waveform, the curves evaluated sample
// by sample from their coefficients, gains and clip range.
#include "AmpModuleTestSupport.h"

#include "ampkit/preamp/vexaPreamp.h"
#include "ampkit/preamp/vexaPreampCrunch.h"
#include "ampkit/preamp/vexaPreampGlassy.h"
#include "ampkit/preamp/vexaPreampMetal.h"
#include "dsp/FiltAliasing.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
using namespace ampkit::test;
using Complex = std::complex<double>;

constexpr float kRate = 48000.0f;
constexpr double kHz = 500.0;
constexpr int kOversampling = 2;

struct Member
{
    const char* name;
    std::function<std::unique_ptr<PreampBase>()> make;
    std::vector<std::pair<int, float>> settings;
    double dc1Hz, dcBetweenHz;
    std::vector<float> highCutHz; // the pair between the curves, at the oversampled rate
    // Fixed and default filters before the knob, between knob and DC1, and after DC3.
    std::function<Complex(const PreampBase&)> preKnob, postKnob;
};

Complex shelf(bool high, float db, float hz, float s)
{
    FiltBiQuad f;
    high ? f.setHS(db, hz, s) : f.setLS(db, hz, s);
    return biquadAt(f, kHz, kRate);
}

Complex peak(float db, float hz, float q)
{
    FiltBiQuad f;
    f.setPK(db, hz, q);
    return biquadAt(f, kHz, kRate);
}

Complex brightCut(const PreampBase&)
{
    return shelf(true, -3.5f, 3184.0f, 2.0f);
}

Complex one(const PreampBase&)
{
    return 1.0;
}

// The anti-alias filter and the sample-and-hold of the up-sampler at the test frequency.
Complex antiAliasAt(double hz)
{
    FiltAliasing f;
    f.setUpSampleFactor(kOversampling);
    Complex h = 0.0;
    for (int m = 0; m < f.getTaps(); ++m)
        h += static_cast<double>(f.getTable()[m]) *
             std::polar(1.0, -2.0 * std::numbers::pi * hz * m / (kRate * kOversampling));
    return h;
}

Complex sampleAndHoldAt(double hz)
{
    return (1.0 + std::polar(1.0, -2.0 * std::numbers::pi * hz / (kRate * kOversampling))) / 2.0;
}

float evaluate(const AudioNonLinearCurve& c, float x)
{
    const double u = std::clamp(static_cast<double>(c.preGain) * x + c.bias, static_cast<double>(c.lo),
                                static_cast<double>(c.hi));
    const double p = c.a0 + u * (c.a1 + u * (c.a2 + u * (c.a3 + u * c.a4)));
    return static_cast<float>(c.postGain * p);
}

// Fundamental at the oversampled rate of curve 2 (curve 1 (a sin) through the between-filters).
double curveChainFundamental(const PreampBase& p, const Member& m, double amplitude)
{
    const double rate = kRate * kOversampling;
    const int n = static_cast<int>(rate * 0.4);
    FiltOnePole dc;
    dc.DCBlockSetFc(static_cast<float>(m.dcBetweenHz / kOversampling)); // designed at the base rate
    std::vector<FiltBiQuad> lows(m.highCutHz.size());
    for (size_t i = 0; i < lows.size(); ++i)
        lows[i].setLP(0.0f, m.highCutHz[i] / kOversampling, 0.7f);
    std::vector<float> y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        y[static_cast<size_t>(i)] =
            evaluate(p.tubeCurve(0),
                     static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * kHz * i / rate)));
    dc.DCBlockProcess(y.data(), y.data(), static_cast<unsigned>(n));
    for (FiltBiQuad& f : lows)
        f.process(y.data(), y.data(), static_cast<unsigned>(n));
    for (float& v : y)
        v = evaluate(p.tubeCurve(1), v);
    return vexa::test::amplitudeAt(y, rate, kHz, n / 2);
}

std::vector<Member> members()
{
    return {
        {"vexaPreamp",
         [] { return std::make_unique<vexaPreamp>(); },
         {{16, 0.5f}, {17, 0.0f}},
         77.5,
         77.5,
         {15250.0f, 15250.0f},
         one,
         brightCut},
        {"vexaPreampCrunch",
         [] { return std::make_unique<vexaPreampCrunch>(); },
         {{10, 0.0f}}, // tube 2 rather than the diode
         30.0,
         30.0,
         {},
         [](const PreampBase&) { return shelf(false, -7.5f, 150.0f, 4.0f); },
         one},
        {"vexaPreampGlassy",
         [] { return std::make_unique<vexaPreampGlassy>(); },
         {},
         77.5,
         77.5,
         {},
         one,
         brightCut},
        {"vexaPreampMetal",
         [] { return std::make_unique<vexaPreampMetal>(); },
         {{5, 0.2f}}, // four tube stages
         30.0,
         30.0,
         {2308.0f, 2550.0f},
         [](const PreampBase&)
         {
             return shelf(false, -12.0f, 150.0f, 4.0f) * peak(-6.5f, 350.0f, 1.0f) *
                    shelf(true, -8.5f, 3500.0f, 2.0f);
         },
         brightCut},
    };
}

// Knob (both knobs averaged for the crunch member) at its targets.
Complex knobAt(const PreampBase& p)
{
    const Complex first = gainKnobAt(p.gainKnob(), kHz, kRate);
    if (const auto* crunch = dynamic_cast<const vexaPreampCrunch*>(&p))
        return (first + gainKnobAt(crunch->secondKnob(), kHz, kRate)) * 0.5;
    return first;
}

TEST(PreampCurves, RisingSineFollowsTheTubeCurves)
{
    RateScope scope(kRate);
    const Complex antiAlias = antiAliasAt(kHz);
    for (const Member& m : members())
    {
        SCOPED_TRACE(m.name);
        std::vector<double> measuredDb, referenceDb;
        // Levels into curve 1, before its pre-gain: nearly linear up to hard clipping.
        for (double curveInput : {0.002, 0.02, 0.2, 1.0})
        {
            auto p = m.make();
            for (auto [index, value] : m.settings)
                p->setParameter(index, value);
            switchOn(*p);
            const Complex before = m.preKnob(*p) * knobAt(*p) * m.postKnob(*p) *
                                   dcBlockerAt(m.dc1Hz, kHz, kRate) * sampleAndHoldAt(kHz) * antiAlias;
            const Complex after = antiAlias * dcBlockerAt(30.0, kHz, kRate);
            // The curves' gains glide to these targets (reached well before the measurement).
            const double inputAmplitude = curveInput / std::abs(before) / p->targetGain(0);
            const auto in =
                vexa::test::SignalGenerator::sine(kRate, kHz, 48000, static_cast<float>(inputAmplitude));
            const std::vector<float> out = runMono(*p, in);
            const double measured = vexa::test::amplitudeAt(out, kRate, kHz, 36000);
            const double reference =
                std::abs(after) * curveChainFundamental(*p, m, curveInput / p->targetGain(0));
            EXPECT_NEAR(vexa::test::toDb(measured), vexa::test::toDb(reference), 0.25)
                << "curve input " << curveInput;
            measuredDb.push_back(vexa::test::toDb(measured / inputAmplitude));
        }
        // The gain falls as the curves clip.
        EXPECT_GT(measuredDb.front() - measuredDb.back(), 10.0);
    }
}
} // namespace
