#pragma once

#include "fx/FxFamilyTest.h"

#include "dsp/FxRegistry.h"
#include "fx/amps/GuitarAmp.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

// The registry identifiers of the British guitar models.
inline const char* const kBritishAmps[] = {"Plexi",     "JCM800",      "JCM900",        "LaneyGH50",
                                           "Hiwatt103", "LeadChannel", "CrunchChannel", "SexyChannel",
                                           "Bogner",    "OrangeAD30"};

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
