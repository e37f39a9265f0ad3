/*
 * Declares a table of knobs as parameters and runs the model's chain on one channel between two
 * output guards. Construction stores defaults without touching any block, because the derived
 * class does not exist yet at that point. start(), called at the end of the derived constructor,
 * then takes the same path as a rate change: configure first, knobs second.
 */
#include "fx/amps/FixedAmpModel.h"

#include "dsp/OutputGuard.h"

#include <algorithm>
#include <array>

namespace
{
// Input beyond this (80 dB over full scale) is limited, and a sample that is not finite is
// taken as silence, so that no filter, sag or FIR state of the chain can become non-finite.
constexpr float kInputLimit = 1.0e4f;
} // namespace

// The table is viewed, not copied, so it must outlive the model; entries beyond kMaxKnobs are
// dropped.
FixedAmpModel::FixedAmpModel(std::span<const AmpKnob> k, bool applyUnchanged)
    : knobs(k.first(std::min(k.size(), static_cast<size_t>(kMaxKnobs))))
{
    std::array<FxParameterSpec, kMaxKnobs> specs{};
    for (size_t i = 0; i < knobs.size(); ++i)
        specs[i].defaultValue = knobs[i].value;
    defineParameters(std::span(specs).first(knobs.size()),
                     applyUnchanged ? RepeatedValues::Apply : RepeatedValues::Ignore);
}

void FixedAmpModel::start()
{
    onSampleRateChanged();
}

void FixedAmpModel::onSampleRateChanged()
{
    // Knobs drive blocks that configure() sets up, so they are applied after it.
    configure();
    reapplyParameters();
}

std::wstring FixedAmpModel::getParameterText(int index)
{
    if (index >= 0 && index < getNumParameters())
        if (const AmpSwitch* s = knobs[static_cast<size_t>(index)].settings)
            return s->isUpper(knob(index)) ? s->upper : s->lower;
    return FxCommon::getParameterText(index);
}

std::wstring FixedAmpModel::getParameterName(int index)
{
    // The range test comes first, so a bad index never reaches the table.
    const bool named = index >= 0 && index < getNumParameters() && knobs[static_cast<size_t>(index)].name;
    return named ? knobs[static_cast<size_t>(index)].name : L"Knob";
}

bool FixedAmpModel::isUpper(int index, float value) const noexcept
{
    // The index is not checked here; callers pass a valid knob index.
    const AmpSwitch* s = knobs[static_cast<size_t>(index)].settings;
    return s != nullptr && s->isUpper(value);
}

int FixedAmpModel::indexOf(AmpRole r) const noexcept
{
    for (size_t i = 0; i < knobs.size(); ++i)
        if (knobs[i].role == r)
            return static_cast<int>(i);
    return -1;
}

void FixedAmpModel::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iChannels < 1 || p.iFrames <= 0)
        return;
    OutputGuard::admit(p.in[0], p.out[0], p.iFrames, kInputLimit);
    processChannel(p.out[0], static_cast<unsigned>(p.iFrames));
    OutputGuard::clean(p.out[0], p.iFrames);
}
