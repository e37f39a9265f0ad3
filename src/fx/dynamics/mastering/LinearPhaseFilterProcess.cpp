/*
 * Keeps one band's FIR coefficients in step with its design. A setter stores its value in the
 * designer, which then generates the complete set again, and the result is copied into the vector
 * that the convolution reads. The sample rate setter only passes its value on, so the coefficients
 * stay as they are until another setter runs.
 */
#include "fx/dynamics/mastering/LinearPhaseFilterProcess.h"

#include <algorithm>
#include <cstdio>

LinearPhaseFilterProcess::LinearPhaseFilterProcess(int taps)
    : m_coef(static_cast<size_t>(taps), 0.0f), m_fir(taps), m_iTaps(taps)
{
    m_design.SetFilterCoefLength(taps);
}

void LinearPhaseFilterProcess::redesign()
{
    m_design.GenerateFilterParam();
    std::copy_n(m_design.coefficients(), m_iTaps, m_coef.begin());
}

void LinearPhaseFilterProcess::SetType(Mastering::FilterType type)
{
    std::printf("LinearPhaseFilterProcess::SetType >> type:%d \n", static_cast<int>(type));
    m_design.SetFilterType(type);
    redesign();
}

void LinearPhaseFilterProcess::SetFreq(float f)
{
    std::printf("LinearPhaseFilterProcess::SetFreq >> cent_freq:%f \n", static_cast<double>(f));
    m_design.SetFreq(f);
    redesign();
}

void LinearPhaseFilterProcess::SetQ(float q)
{
    std::printf("LinearPhaseFilterProcess::SetQ >> Q:%f \n", static_cast<double>(q));
    m_design.SetQ(q);
    redesign();
}

void LinearPhaseFilterProcess::SetDBGain(float db)
{
    std::printf("LinearPhaseFilterProcess::SetDBGain >> db_Gain:%f \n", static_cast<double>(db));
    m_design.SetDBGain(db);
    redesign();
}

void LinearPhaseFilterProcess::SetSampleRate(float rate)
{
    std::printf("LinearPhaseFilterProcess::SetSampleRate >> sample_rate:%f \n", static_cast<double>(rate));
    m_design.SetSampleRate(rate);
}

void LinearPhaseFilterProcess::Process(const float* src, float* dst, int count) noexcept
{
    // A negative count has to stop here, since the cast to unsigned would turn -1 into 4294967295
    // samples.
    if (count > 0)
        m_fir.process(m_coef.data(), m_iTaps, src, dst, static_cast<unsigned>(count));
}
