/*
 * Gives the all-pass vibe its fixed configuration and default knob values, then runs the
 * sample-rate setup; the processing is inherited.
 */
#include "fx/modulation/FxVoodooMicroVibe.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.4f}, {0.6f}, {0.6f}, {0.5f}};
} // namespace

FxVoodooMicroVibe::FxVoodooMicroVibe() : AllPassVibe({-0.4f, 0.35f, true, true})
{
    defineParameters(kParameters);
    reapplyParameters({0, 2, 1, 3});
    onSampleRateChanged();
}
