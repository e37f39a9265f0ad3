/*
 * Supplies the constants that turn the shared shelving equaliser into this four-band model; the
 * processing itself is inherited.
 */
#include "fx/dynamics/shelf/fxPQ4Vorn.h"

namespace
{
// The last two pairs are span and lowest value of the peaks' ranges: 1500 + 100 gives 1600 Hz,
// 7500 + 500 gives 8000.
const ShelvingEqualiser::Layout kLayout{{ShelvingEqualiser::LowGain, ShelvingEqualiser::Peak1Gain,
                                         ShelvingEqualiser::Peak1Hz, ShelvingEqualiser::Peak2Gain,
                                         ShelvingEqualiser::Peak2Hz, ShelvingEqualiser::HighGain,
                                         ShelvingEqualiser::Level},
                                        36.0,
                                        135.0f,
                                        6500.0f,
                                        {1500.0f, 7500.0f},
                                        {100.0f, 500.0f}};
} // namespace

fxPQ4Vorn::fxPQ4Vorn() : ShelvingEqualiser(kLayout)
{
    reapplyParameters();
}
