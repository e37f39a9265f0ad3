#pragma once

#include "fx/amps/AmpTest.h"

#include "dsp/MultiChannelFx.h"

#include <stdexcept>

// The registry identifiers of the bass and the acoustic body models.
inline const char* const kBassAmps[] = {"SVT",         "RedHead",      "GK800",       "GK700RBII", "PowerAmp",
                                        "Acoustic360", "SuperBassman", "OrangeAD200", "B15"};
inline const char* const kAcousticAmps[] = {"AcousticImg", "AcousticPro", "Acoustic"};

// The model of a one-channel harness.
template <class Model> Model& modelOf(vexa::test::FxHarness& fx)
{
    auto* m = dynamic_cast<Model*>(fx.fx().instance(0));
    if (m == nullptr)
        throw std::invalid_argument("not this model: " + fx.id());
    return *m;
}

// Peak frequency check: the biquad's gain at hz is `db` and falls off to either side.
inline ::testing::AssertionResult peaksAt(const FiltBiQuad& f, double hz, double db, double fs)
{
    const double at = gainDb(f, hz, fs);
    if (std::abs(at - db) > 0.01)
        return ::testing::AssertionFailure() << "gain at " << hz << " Hz is " << at << " dB, not " << db;
    for (double side : {hz / 1.05, hz * 1.05})
        if (std::abs(gainDb(f, side, fs)) >= std::abs(at))
            return ::testing::AssertionFailure()
                   << "no peak at " << hz << " Hz (" << side << " Hz is higher)";
    return ::testing::AssertionSuccess();
}
