/*
 * Only construction happens here: a SoundTouch shifter, the parameter table and the index
 * assignments are handed on to ExpressionShifter.
 */
#include "fx/modulation/fxWhammy.h"

#include "dsp/pitch/SoundTouchShifter.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {1.0f}, {0.5f}, {0.0f}, {0.0f}};
} // namespace

fxWhammy::fxWhammy() : fxWhammy(std::make_unique<SoundTouchShifter>()) {}

fxWhammy::fxWhammy(std::unique_ptr<PitchShifter> shifter)
    : ExpressionShifter(std::move(shifter), {3, 2}, kParameters, {0, 1, 2, 3})
{
}
