#pragma once

#include "fx/FxFamilyTest.h"

#include "dsp/FxRegistry.h"
#include "fx/amps/GuitarAmp.h"

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

// The registry identifiers of the British guitar models.
inline const char* const kBritishAmps[] = {"Plexi",     "JCM800",      "JCM900",        "LaneyGH50",
                                           "Hiwatt103", "LeadChannel", "CrunchChannel", "SexyChannel",
                                           "Bogner",    "OrangeAD30"};

// The registry identifiers of the high-gain and the class-A guitar models.
inline const char* const kHighGainAmps[] = {"Rectifier", "RectifierTwyl", "ENGL",
                                            "ENGLVorn",  "ENGLDrask",     "EVH",
                                            "EvhDrask",  "AC Boost",      "MatchlessDC30"};

// Every guitar model on the frame.
inline std::vector<std::string> guitarAmps()
{
    std::vector<std::string> ids(std::begin(kBritishAmps), std::end(kBritishAmps));
    ids.insert(ids.end(), std::begin(kHighGainAmps), std::end(kHighGainAmps));
    return ids;
}

// One model instance made through the registry at `rate` (set first), readable as its chain
// (GuitarAmp, CleanAmp, ...).
template <class Chain> struct MadeChain
{
    MadeChain(const std::string& id, float rate)
    {
        LibCommon::sampleRate = rate;
        fx.reset(DSPLib::CreateFx(id));
        amp = dynamic_cast<Chain*>(fx.get());
        if (amp == nullptr)
            throw std::invalid_argument("not a model of this chain: " + id);
    }

    // Announces a new library rate, as the signal path does.
    void moveTo(float rate)
    {
        fx->setSampleRate(rate);
        fx->fxOnSampleRateChanged();
    }

    template <class Model> Model& as() { return dynamic_cast<Model&>(*fx); }

    std::unique_ptr<IFxCommon> fx;
    Chain* amp = nullptr;
};

using MadeAmp = MadeChain<GuitarAmp>;

// A reading of a model's state, for tables of cases.
using Probe = std::function<float(MadeAmp&)>;

inline float tubeAPre(MadeAmp& m)
{
    return m.amp->tube(0).curve().preGain;
}
inline float tubeBPre(MadeAmp& m)
{
    return m.amp->tube(1).curve().preGain;
}

// Crossover frequency (Hz) of a one-pole low-pass coefficient b0 at fs.
inline double crossoverHz(float b0, double fs)
{
    return -std::log(1.0 - static_cast<double>(b0)) * fs / (2.0 * std::numbers::pi);
}

// b0 = 1 - exp(-2 pi fc / fs), rounded to float.
inline float onePoleB0(double fc, double fs)
{
    return static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * fc / fs));
}

// Gain in dB of a biquad at hz.
inline double gainDb(const FiltBiQuad& f, double hz, double fs)
{
    const FiltBiQuad::Coeffs c = f.getCoeffs();
    const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / fs);
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
    const std::complex<double> h = (b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z);
    return 20.0 * std::log10(std::abs(h));
}

class AmpTest : public FxFamilyTest
{
protected:
    // Switched on at `rate`, one channel, its knob glides (a step per block) settled.
    static std::unique_ptr<vexa::test::FxHarness> settled(const std::string& id, float rate)
    {
        auto fx = started(id, rate, 1);
        fx->runSilence(static_cast<int>(2.0f * rate), kBlock);
        return fx;
    }
};
