/*
 * Holds what the delays share: routing of feedback, level and sync into fields, conversion of
 * knobs and notes into samples or gain, and the texts. The time parameter is left to the derived
 * class. A tempo change or a move of the sync switch sends the stored time value through the
 * virtual applyParameter again, so the derived class picks its new target.
 */
#include "fx/time/delay/DelayEffect.h"

#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void DelayEffect::reset()
{
    m_line.clear();
    // The last wet sample is kept beside the line; left alone, it would be fed back into the
    // emptied line as a first echo.
    m_line.setLastWet(0.0f);
    clearFilters();
}

void DelayEffect::onBpmChanged()
{
    applyParameter(m_roles.time, param(m_roles.time));
}

void DelayEffect::applyParameter(int index, float value)
{
    if (index == m_roles.feedback)
        m_fFeedback = value;
    else if (index == m_roles.level)
        m_fLevel = value;
    else if (index == m_roles.sync)
    {
        // Must be stored before the re-timing below, since synced() reads it while the new target
        // is worked out.
        m_fSync = value;
        onBpmChanged();
    }
}

std::wstring DelayEffect::getParameterText(int index)
{
    if (index == m_roles.sync)
        return onOff(synced());
    return FxCommon::getParameterText(index);
}

bool DelayEffect::synced() const noexcept
{
    // Exactly 0.5 counts as synced in both senses.
    return m_sense == SyncSense::AtOrBelowHalf ? m_fSync <= 0.5f : m_fSync >= 0.5f;
}

float DelayEffect::noteSamples(float knob, double share) const noexcept
{
    const float seconds = m_bpmTable.getBPMTime(knob, m_fBpm);
    // A whole note stays in float arithmetic; other shares go through double, which may round
    // differently.
    if (share == 1.0)
        return seconds * LibCommon::sampleRate;
    return static_cast<float>(seconds * share * LibCommon::sampleRate);
}

float DelayEffect::samplesOf(double seconds) noexcept
{
    return static_cast<float>(static_cast<double>(LibCommon::sampleRate) * seconds);
}

float DelayEffect::knobGain(float v) noexcept
{
    // The knob maps to 30v - 15 dB: 0.5 gives 0 dB and a gain of 1, 1.0 gives +15 dB or about
    // 5.62, 0 gives about 0.178.
    return static_cast<float>(std::pow(10.0, static_cast<double>((30.0f * v - 15.0f) / 20.0f)));
}

std::wstring DelayEffect::milliseconds(double samples)
{
    // Times 1000 before the division, so that whole milliseconds come out exact.
    return wstringWithFormat(L"%1.0fms", samples * 1000.0 / static_cast<double>(LibCommon::sampleRate));
}

std::wstring DelayEffect::noteOr(float knob, const GlidingDelayLine& line, const std::wstring& free) const
{
    if (synced() && !line.targetShortened())
        return m_bpmTable.getBPMName(knob);
    return free;
}

std::wstring DelayEffect::onOff(bool on)
{
    return on ? L"ON" : L"OFF";
}

void DelayEffect::finishStereo(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    for (int ch = 0; ch < std::min(p.iChannels, 2); ++ch)
        OutputGuard::clean(p.out[ch], n);
    // Channels processed in place already hold their input, and memcpy must not be given
    // overlapping buffers.
    for (int ch = 2; ch < p.iChannels; ++ch)
        if (p.out[ch] != p.in[ch])
            std::memcpy(p.out[ch], p.in[ch], static_cast<size_t>(n) * sizeof(float));
}
