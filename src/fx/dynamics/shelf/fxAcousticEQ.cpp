/*
 * Supplies the layout for the shared shelving equaliser and traces each parameter call before
 * passing it on. Construction and rate changes go through the same setParameter, so they print
 * too.
 */
#include "fx/dynamics/shelf/fxAcousticEQ.h"

#include <cstdio>

namespace
{
// Knob 4 is the level, and the two peak frequencies come last, as knobs 5 and 6. At 0.5 the
// centres are 300 and 1500 Hz.
const ShelvingEqualiser::Layout kLayout{{ShelvingEqualiser::LowGain, ShelvingEqualiser::Peak1Gain,
                                         ShelvingEqualiser::Peak2Gain, ShelvingEqualiser::HighGain,
                                         ShelvingEqualiser::Level, ShelvingEqualiser::Peak1Hz,
                                         ShelvingEqualiser::Peak2Hz},
                                        24.0,
                                        90.0f,
                                        3000.0f,
                                        {400.0f, 2000.0f},
                                        {100.0f, 500.0f}};
} // namespace

// The sections start from the knobs at 0, then take the defaults, each call traced.
fxAcousticEQ::fxAcousticEQ() : ShelvingEqualiser(kLayout)
{
    for (int i = 0; i < 7; ++i)
        setParameter(i, 0.0f);
    for (int i = 0; i < 7; ++i)
        setParameter(i, 0.5f);
}

void fxAcousticEQ::setParameter(int index, float value)
{
    std::printf("fxAcousticEQ::setParameter, idx:%d, value:%f\n", index, static_cast<double>(value));
    ShelvingEqualiser::setParameter(index, value);
}

void fxAcousticEQ::onSampleRateChanged()
{
    // Resending the stored values redesigns the filters, whose coefficients depend on the rate.
    for (int i = 0; i < 7; ++i)
        setParameter(i, getParameter(i));
}
