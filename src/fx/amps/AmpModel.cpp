#include "fx/amps/AmpModel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Input beyond this (80 dB over full scale) is limited, and a sample that is not finite is
// taken as silence, so that no filter, sag or FIR state of the chain can become non-finite.
constexpr float kInputLimit = 1.0e4f;

void guardInput(const float* in, float* out, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float v = in[i];
        out[i] =
            std::fabs(v) <= kInputLimit ? v : (v > 0.0f ? kInputLimit : (v < 0.0f ? -kInputLimit : 0.0f));
    }
}

// Decaying filter tails end in zeros rather than denormals, as the audio thread's
// flush-to-zero mode would give.
void flushDenormals(float* x, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
        x[i] = std::fabs(x[i]) < FLT_MIN ? 0.0f : x[i];
}
} // namespace

AmpModel::AmpModel(std::span<const AmpKnob> k, bool unchanged)
    : knobs(k.first(std::min(k.size(), static_cast<size_t>(kMaxKnobs)))), applyUnchanged(unchanged)
{
}

void AmpModel::start()
{
    for (size_t i = 0; i < knobs.size(); ++i)
        values[i] = knobs[i].value;
    onSampleRateChanged();
}

void AmpModel::onSampleRateChanged()
{
    configure();
    for (int i = 0; i < getNumParameters(); ++i)
        applyKnob(i);
}

void AmpModel::setParameter(int index, float value)
{
    if (index < 0 || index >= getNumParameters() || !std::isfinite(value))
        return;
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (v == getParameter(index) && !applyUnchanged)
        return;
    values[static_cast<size_t>(index)] = v;
    applyKnob(index);
}

float AmpModel::getParameter(int index)
{
    return index >= 0 && index < getNumParameters() ? knob(index) : 0.0f;
}

std::wstring AmpModel::getParameterText(int index)
{
    if (index >= 0 && index < getNumParameters())
        if (const AmpSwitch* s = knobs[static_cast<size_t>(index)].settings)
            return s->isUpper(knob(index)) ? s->upper : s->lower;
    return FxCommon::getParameterText(index);
}

std::wstring AmpModel::getParameterName(int index)
{
    const bool named = index >= 0 && index < getNumParameters() && knobs[static_cast<size_t>(index)].name;
    return named ? knobs[static_cast<size_t>(index)].name : L"Knob";
}

bool AmpModel::isUpper(int index) const noexcept
{
    const AmpSwitch* s = knobs[static_cast<size_t>(index)].settings;
    return s != nullptr && s->isUpper(knob(index));
}

int AmpModel::indexOf(AmpRole r) const noexcept
{
    for (size_t i = 0; i < knobs.size(); ++i)
        if (knobs[i].role == r)
            return static_cast<int>(i);
    return -1;
}

void AmpModel::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iChannels < 1 || p.iFrames <= 0)
        return;
    const auto n = static_cast<unsigned>(p.iFrames);
    guardInput(p.in[0], p.out[0], n);
    processChannel(p.out[0], n);
    flushDenormals(p.out[0], n);
}
