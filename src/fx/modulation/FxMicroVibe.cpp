/*
 * Gives the all-pass vibe its fixed constants, applies the parameters, then sets it up for the
 * current sample rate.
 */
#include "fx/modulation/FxMicroVibe.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.3f}, {0.6f}, {0.6f}, {0.5f}};
} // namespace

FxMicroVibe::FxMicroVibe() : AllPassVibe({-0.6f, 0.6f, false, false})
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    reapplyParameters({0, 2, 1, 3});
    onSampleRateChanged();
}
