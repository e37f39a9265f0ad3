/*
 * Selects one of four fixed reverb voicings from a parameter and names the one in use.
 * Construction and later rate changes share one path: the rate setup, then the parameters replayed
 * onto it. Switching mode carries the stored size into the new voicing.
 */
#include "fx/time/reverb/FxDigitalReverb.h"

#include <iterator>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.3f}, {0.6f}, {0.3f}, {0.41f}};

struct Mode
{
    const ReverbVoicing* voicing;
    const wchar_t* name;
};

constexpr Mode kModes[] = {{&ReverbVoicings::kRoom, L"ROOM"},
                           {&ReverbVoicings::kChamber, L"CHAMBER"},
                           {&ReverbVoicings::kHall, L"HALL"},
                           {&ReverbVoicings::kPlate, L"PLATE"}};
constexpr int kFirstMode = 3;
} // namespace

FxDigitalReverb::FxDigitalReverb()
{
    defineParameters(kParameters);
    scaleTapsWithRate();
    onSampleRateChanged();
}

void FxDigitalReverb::onSampleRateChanged()
{
    prepareRate();
    reapplyParameters();
}

void FxDigitalReverb::reset()
{
    FreeverbFamily::reset();
    m_reverb.mute();
}

void FxDigitalReverb::applyParameter(int index, float value) noexcept
{
    if (applyMixToneRoom(index, value) || index != 3)
        return;
    // Truncation makes the default 0.41 give 4 - 3 = 1, CHAMBER; 0.25 gives -1 and 0.75 gives 4,
    // both outside the table.
    const int mode = static_cast<int>(10.0f * value) - kFirstMode;
    if (mode >= 0 && mode < static_cast<int>(std::size(kModes)))
        chooseVoicing(*kModes[mode].voicing, param(2));
}

// The mode that runs: a value that selects none keeps the previous mode, and shows its name.
std::wstring FxDigitalReverb::getParameterText(int index)
{
    if (index != 3)
        return FxCommon::getParameterText(index);
    // Matched by address, so the table must point at the very objects passed to chooseVoicing.
    for (const Mode& m : kModes)
        if (m.voicing == &voicing())
            return m.name;
    return L"";
}
