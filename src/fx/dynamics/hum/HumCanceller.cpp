/*
 * Subtracts a delayed, scaled copy of the input from itself, with the delay held in a ring buffer.
 * buildLine() sizes the ring and resetHumFreq() places the two indices in it. processBlock() then
 * moves both one step per sample, so their distance stays D.
 */
#include "fx/dynamics/hum/HumCanceller.h"

#include "dsp/LibCommon.h"

#include <algorithm>
#include <cstring>

void HumCanceller::reset()
{
    if (m_guard.takePoisoned() && m_line.size() > 0)
        std::memset(m_line.get(), 0, static_cast<size_t>(m_line.size()) * sizeof(float));
}

void HumCanceller::buildLine()
{
    // At least one sample more than the delay, whatever the rate.
    m_iLineLength = std::max(static_cast<int>(0.5f * LibCommon::sampleRate), 2);
    m_line.reset();
    m_line.resizeTo(m_iLineLength);
}

void HumCanceller::resetHumFreq() noexcept
{
    const int delay = static_cast<int>(LibCommon::sampleRate / m_fHumFreq);
    // At 44100 Hz and 60 Hz the delay is 735 samples. buildLine() must have run first, since a
    // length of 0 would reverse the clamp bounds.
    m_iDelay = std::clamp(delay, 0, m_iLineLength - 1);
    m_iWriteIndex = m_iDelay;
    m_iReadIndex = 0;
}

void HumCanceller::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iFrames <= 0 || m_iLineLength <= 0)
        return;
    const float* in = p.in[0];
    float* out = p.out[0];
    float* line = m_line.get();
    int r = m_iReadIndex;
    int w = m_iWriteIndex;
    for (int i = 0; i < p.iFrames; ++i)
    {
        const float x = in[i];
        // Written before the read, so that a delay of 0 reads the current sample.
        line[w] = x;
        out[i] = x - m_fDepth * line[r];
        if (++r == m_iLineLength)
            r = 0;
        if (++w == m_iLineLength)
            w = 0;
    }
    m_iReadIndex = r;
    m_iWriteIndex = w;
    m_guard.finish(out, p.iFrames);
}
