/*
 * Turns the type parameter into a shared voicing and reports the one that runs. The constructor
 * ends in the rate handler, so start-up and later rate changes take the same steps: prepare the
 * rate, then replay the parameters, type last.
 */
#include "fx/time/reverb/FxFreeverb.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {0.5f}, {0.6f}};

const ReverbVoicing* typeVoicing(int type) noexcept
{
    switch (type)
    {
    case 3:
        return &ReverbVoicings::kPlate;
    case 4:
        return &ReverbVoicings::kHall;
    case 6:
        return &ReverbVoicings::kChamber;
    case 7:
        return &ReverbVoicings::kRoom;
    default:
        return nullptr;
    }
}
} // namespace

FxFreeverb::FxFreeverb()
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    onSampleRateChanged();
}

void FxFreeverb::onSampleRateChanged()
{
    prepareRate();
    reapplyParameters({0, 1, 2, 3});
}

void FxFreeverb::applyParameter(int index, float value) noexcept
{
    if (applyMixToneRoom(index, value) || index != 3)
        return;
    // Truncated: the default 0.6 gives 6, chamber, while 0.55 gives 5, which has no voicing, so
    // nullptr leaves the running one alone.
    if (const ReverbVoicing* v = typeVoicing(static_cast<int>(10.0f * value)))
        chooseVoicing(*v, param(2));
}

// The type that runs: a value that selects none keeps the previous type, and shows its name.
std::wstring FxFreeverb::getParameterText(int index)
{
    if (index != 3)
        return FxCommon::getParameterText(index);
    const ReverbVoicing* v = &voicing();
    if (v == &ReverbVoicings::kPlate)
        return L"PLATE";
    if (v == &ReverbVoicings::kHall)
        return L"HALL";
    if (v == &ReverbVoicings::kChamber)
        return L"CHAM";
    // Reached for whatever voicing is not one of the three above.
    return L"ROOM";
}
