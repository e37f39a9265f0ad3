/*
 * Wraps an effect's block processing in ramps so that power changes happen in silence. powerOn()
 * only arms a fade-out; the audio path ramps the output down, finishFadeOut() switches the bypass
 * and requests a reset, and the following blocks ramp up again. Ramp positions and flags are
 * members, so a fade can span several blocks. Parameter changes take a separate route, through
 * admission, applyParameter() and then the store.
 */
#include "dsp/FxCommon.h"

#include "dsp/FxFormat.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

FxCommon::FxCommon()
{
    // The length comes first, since the position and the table derive from it. A position equal to
    // the length means the output ramp is complete.
    m_fFadeLength = fadeLengthFor(LibCommon::sampleRate);
    m_iOutputRampPos = static_cast<int32_t>(m_fFadeLength);
    buildFadeRamp();
}

FxCommon::~FxCommon() = default;

float FxCommon::fadeLengthFor(float rate) noexcept
{
    // The product is formed in double, rounded to float, then floored.
    const float product = static_cast<float>(static_cast<double>(rate) * 0.003);
    // At 44100 Hz the product is about 132.3, giving 132 samples.
    return std::floor(product);
}

void FxCommon::buildFadeRamp()
{
    // Holds gains from 0 to (n - 1) / n. Gain 1 is not stored, so position n must end a fade
    // before the table is read.
    const int n = static_cast<int>(m_fFadeLength);
    m_fadeRamp.resizeTo(n);
    for (int i = 0; i < n; ++i)
        m_fadeRamp[i] = static_cast<float>(i) / m_fFadeLength;
}

void FxCommon::defineParameters(std::span<const FxParameterSpec> specs, RepeatedValues repeats)
{
    m_parameters.define(specs);
    m_repeats = repeats;
}

void FxCommon::setParameter(int index, float value)
{
    // admit() limits value in place, so the comparison and the store below see the limited value:
    // 1.7 against a maximum of 1 counts as a repeat of a stored 1.
    if (!m_parameters.admit(index, value))
        return;
    if (m_repeats == RepeatedValues::Ignore && value == m_parameters.value(index))
        return;
    applyParameter(index, value);
    m_parameters.store(index, value);
}

float FxCommon::getParameter(int index)
{
    return m_parameters.value(index);
}

void FxCommon::applyParameter(int, float) {}

void FxCommon::reapplyParameters()
{
    for (int i = 0; i < m_parameters.count(); ++i)
        applyParameter(i, m_parameters.value(i));
}

void FxCommon::reapplyParameters(std::initializer_list<int> order)
{
    for (int i : order)
        if (m_parameters.contains(i))
            applyParameter(i, m_parameters.value(i));
}

std::wstring FxCommon::getParameterText(int index)
{
    // Shows ten times the stored value: 0.5 reads "5.0".
    return wstringWithFormat(L"%1.1f", static_cast<double>(getParameter(index) * 10.0f));
}

std::wstring FxCommon::getParameterName(int index)
{
    return wstringWithFormat(L"%d", index);
}

void FxCommon::fxOnSampleRateChanged()
{
    m_fFadeLength = fadeLengthFor(LibCommon::sampleRate);
    // A position from the old rate could lie past the end of a shorter table. From the new length,
    // a pending fade-out still decrements to a valid index first.
    m_iOutputRampPos = static_cast<int32_t>(m_fFadeLength);
    buildFadeRamp();
    // Called last so that an override sees the new fade length and table.
    onSampleRateChanged();
}

void FxCommon::process(const IFxCommon::ProcessParam& p) noexcept
{
    processWithFade(p, [this, &p]() noexcept { processBlock(p); });
}

void FxCommon::processBlock(const IFxCommon::ProcessParam&) noexcept {}

bool FxCommon::processWithTwin(IFxCommon& twin, const IFxCommon::ProcessParam& p) noexcept
{
    // Refuses before touching audio or state, so the caller can still process the block otherwise.
    // Equal dynamic types are also what makes the cast below valid.
    if (!hasTwinPath() || p.iChannels != 2 || typeid(twin) != typeid(*this))
        return false;
    auto& other = static_cast<FxCommon&>(twin);
    const IFxCommon::ProcessParam mine = p.channel(0);
    const IFxCommon::ProcessParam theirs = p.channel(1);
    // Each fade stage is called only when the flags it starts with ask for it: most blocks
    // run with neither a fade nor the bypass.
    const auto enter = [](FxCommon& fx, const IFxCommon::ProcessParam& q) noexcept
    { return (!fx.m_bBypassed && !fx.m_bInputFadeIn) || fx.enterBlock(q.in, q.out, q.iFrames, 1); };
    const auto leave = [](FxCommon& fx, const IFxCommon::ProcessParam& q) noexcept
    {
        if (fx.m_bFadeOutPending || fx.m_bOutputFadeIn)
            fx.fadeOutThenInIfNeed(q.out, q.out, q.iFrames, 1);
    };
    // Two separate statements, not one short-circuited condition: each call may do its instance's
    // bypass copy or input fade, and both inputs must be ready before a joint block.
    const bool runMine = enter(*this, mine);
    const bool runTheirs = enter(other, theirs);
    if (runMine && runTheirs)
        processBlockTwin(other, mine, theirs);
    else if (runMine)
        processBlock(mine);
    else if (runTheirs)
        other.processBlock(theirs);
    // Also runs for a bypassed instance, because powering on first fades out the signal that was
    // passing through.
    leave(*this, mine);
    leave(other, theirs);
    return true;
}

void FxCommon::processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                                const IFxCommon::ProcessParam& theirs) noexcept
{
    processBlock(mine);
    twin.processBlock(theirs);
}

bool FxCommon::enterBlock(float** in, float** out, int frames, int channels) noexcept
{
    if (m_bBypassed)
    {
        copyThrough(in, out, frames, channels);
        return false;
    }
    // The ramp is written into the input buffers themselves, so the caller's input is changed
    // while a fade-in runs.
    fadeInIfNeed(in, in, frames, channels);
    return true;
}

void FxCommon::setSampleRate(float rate)
{
    // Only stores the rate; the fade length and table follow in fxOnSampleRateChanged().
    LibCommon::sampleRate = rate;
}

void FxCommon::powerOn(bool on)
{
    // The bypass flag keeps its old value until the fade-out ends, so the old state stays audible
    // while it ramps down. Asking for the state already in force still runs the whole fade and
    // reset.
    m_bTargetOn = on;
    m_bFadeOutPending = true;
    m_bOutputFadeIn = false;
    m_iOutputRampPos = static_cast<int32_t>(m_fFadeLength - 1.0f);
}

void FxCommon::setBpm(float bpm)
{
    // Stored first so that onBpmChanged() reads the new tempo through bpm().
    m_fBpm = bpm;
    onBpmChanged();
}

bool FxCommon::getRealtimeData(int, void*, int)
{
    return false;
}

int FxCommon::realtimeDataSize(int)
{
    return 0;
}

bool FxCommon::getBinaryData(int, void*, int)
{
    return false;
}

int FxCommon::getBinaryDataSize(int)
{
    return 0;
}

bool FxCommon::setBinaryData(int, void*, int)
{
    return false;
}

void FxCommon::copyThrough(float** in, float** out, int frames, int channels) noexcept
{
    if (frames > 0)
        copyRange(in, out, 0, frames, channels);
}

void FxCommon::copyRange(float** src, float** dst, int from, int frames, int channels) noexcept
{
    // Going down from the last channel lets dst[0] share memory with src[1], which is read before
    // it is overwritten.
    for (int c = channels - 1; c >= 0; --c)
        if (src[c] != dst[c])
            std::memmove(dst[c] + from, src[c] + from, static_cast<size_t>(frames - from) * sizeof(float));
}

// The rest of the block after the fade-out is silent; the new state starts with the next block.
void FxCommon::finishFadeOut(float** dst, int from, int frames, int channels) noexcept
{
    m_bFadeOutPending = false;
    for (int c = 0; c < channels; ++c)
        std::memset(dst[c] + from, 0, static_cast<size_t>(frames - from) * sizeof(float));
    // The ramp position has reached 0 by now, so the output fade-in starts from silence without
    // setting it.
    m_bOutputFadeIn = true;
    m_bBypassed = !m_bTargetOn;
    m_bResetPending = true;
    // Only a running effect needs its input faded in; in bypass the output ramp alone shapes the
    // copied signal.
    if (m_bTargetOn)
    {
        m_bInputFadeIn = true;
        m_iInputRampPos = 0;
    }
}

void FxCommon::fadeInIfNeed(float** src, float** dst, int frames, int channels) noexcept
{
    if (!m_bInputFadeIn || frames <= 0)
        return;
    for (int i = 0; i < frames; ++i)
    {
        // Once the ramp is complete, the rest of the block passes at full gain, and needs copying
        // only when the buffers differ.
        if (static_cast<float>(m_iInputRampPos) >= m_fFadeLength)
        {
            if (src != dst)
                copyRange(src, dst, i, frames, channels);
            m_bInputFadeIn = false;
            m_bResetPending = false;
            return;
        }
        const float g = m_fadeRamp[m_iInputRampPos];
        for (int c = 0; c < channels; ++c)
            dst[c][i] = src[c][i] * g;
        ++m_iInputRampPos;
    }
}

void FxCommon::fadeOutThenInIfNeed(float** src, float** dst, int frames, int channels) noexcept
{
    if (!m_bFadeOutPending && !m_bOutputFadeIn)
        return;
    if (src != dst)
        copyThrough(src, dst, frames, channels);
    if (m_bFadeOutPending)
    {
        if (frames > 0)
        {
            for (int i = 0; i < frames; ++i)
            {
                // With a 144-sample ramp, powerOn() leaves position 143: a 512-frame block gets
                // 143 gains from 142/144 down to 0, then 369 silent frames. If the block ends
                // exactly at position 0, the next one finishes the fade.
                if (m_iOutputRampPos <= 0)
                {
                    finishFadeOut(dst, i, frames, channels);
                    break;
                }
                --m_iOutputRampPos;
                const float g = m_fadeRamp[m_iOutputRampPos];
                for (int c = 0; c < channels; ++c)
                    dst[c][i] *= g;
            }
        }
    }
    else if (frames > 0)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Reached only in a call that did not begin with a fade-out pending, so the rise
            // starts one block after the silence.
            if (static_cast<float>(m_iOutputRampPos) >= m_fFadeLength)
            {
                m_bOutputFadeIn = false;
                m_bResetPending = false;
                break;
            }
            const float g = m_fadeRamp[m_iOutputRampPos];
            for (int c = 0; c < channels; ++c)
                dst[c][i] *= g;
            ++m_iOutputRampPos;
        }
    }
    // Runs in the block that completed the fade-out, with its tail already silent, so clearing the
    // effect's state is not heard.
    if (m_bResetPending)
    {
        m_bResetPending = false;
        reset();
    }
}
