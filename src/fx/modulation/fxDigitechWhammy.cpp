#include "fx/modulation/fxDigitechWhammy.h"

#include "dsp/pitch/SoundTouchShifter.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {0.0f}, {1.0f}};
constexpr int kMode = 3;
} // namespace

fxDigitechWhammy::fxDigitechWhammy() : fxDigitechWhammy(std::make_unique<SoundTouchShifter>()) {}

fxDigitechWhammy::fxDigitechWhammy(std::unique_ptr<PitchShifter> shifter)
    : ExpressionShifter(std::move(shifter), {2, kMode}, kParameters, {0, 1, 3, 2})
{
}

std::wstring fxDigitechWhammy::getParameterText(int index)
{
    if (index != kMode)
        return FxCommon::getParameterText(index);
    // Names what runs: the mode is the whole part of the value, so 0.7 still shifts.
    return harmonyRuns() ? L"Harmony" : L"Shifter";
}
