/*
 * Adds peak and gain metering to the rack compressor. compressBlock hands the base loop a callback
 * that gathers raw input and output peaks, and publishes them in decibels once per window. The
 * running peaks and the sample count persist between blocks, so a window may span several of them.
 * getRealtimeData limits the published values when they are read.
 */
#include "fx/dynamics/comp/FxCompRack.h"

#include "dsp/LibCommon.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMeterWindowSeconds = 0.05f;

int selectorFor(float x) noexcept
{
    const double v = x;
    // Choices sit at steps of 0.1 with the bounds halfway between, so a stored 0.1 selects 1,
    // "GR".
    return v < 0.05 ? 0 : v < 0.15 ? 1 : 2;
}
} // namespace

FxCompRack::FxCompRack() : RackCompressor(true)
{
    // Virtual calls made while the base is being constructed cannot reach this class's
    // applyParameter, so the selector is set here.
    setParameter(6, 0.1f);
}

void FxCompRack::applyParameter(int index, float value) noexcept
{
    if (index == 6)
        m_iMeter = selectorFor(value);
    else
        RackCompressor::applyParameter(index, value);
}

std::wstring FxCompRack::getParameterText(int index)
{
    static const wchar_t* const kTexts[] = {L"Preamp", L"GR", L"Output"};
    if (index == 6)
        return kTexts[selectorFor(param(6))];
    return RackCompressor::getParameterText(index);
}

int FxCompRack::realtimeDataSize(int dataId)
{
    return meterDataSize(dataId);
}

bool FxCompRack::getRealtimeData(int dataId, void* buffer, int)
{
    using CompressorLaw::limited;
    // A null buffer or an id without data returns false before anything is written.
    if (buffer == nullptr || realtimeDataSize(dataId) == 0)
        return false;
    if (dataId == 1)
        return writeValue(buffer, limited(getCurrentReducedGain(), CompressorLaw::kFloorDb, 0.0f));
    return writeValue(buffer, limited(dataId == 0 ? m_fInputMeter : m_fOutputMeter, -20.0f, 3.0f));
}

// A silent window reads -100 dB rather than minus infinity.
void FxCompRack::compressBlock(float* in, float* out, int n) noexcept
{
    // At 48000 Hz this is 2400 samples. The rate is read once per block.
    const float window = kMeterWindowSeconds * LibCommon::sampleRate.load();
    int counter = m_iMeterCounter;
    float inPeak = m_fInputPeak, outPeak = m_fOutputPeak;
    compress(in, out, n,
             [&](float x, float y) noexcept
             {
                 if (static_cast<float>(counter) < window)
                 {
                     // The running peak must stay the first argument: std::max then keeps it when
                     // the sample is NaN, whereas an infinity is taken over.
                     inPeak = std::max(inPeak, std::fabs(x));
                     outPeak = std::max(outPeak, std::fabs(y));
                     ++counter;
                     return;
                 }
                 counter = 0;
                 m_fInputMeter = CompressorLaw::gainToDb(inPeak);
                 m_fOutputMeter = CompressorLaw::gainToDb(outPeak);
                 inPeak = outPeak = 0.0f;
             });
    m_iMeterCounter = counter;
    m_fInputPeak = inPeak;
    m_fOutputPeak = outPeak;
}

void FxCompRack::clearState() noexcept
{
    RackCompressor::clearState();
    m_fInputPeak = m_fOutputPeak = 0.0f;
    m_fInputMeter = m_fOutputMeter = CompressorLaw::kFloorDb;
}

bool FxCompRack::stateIsFinite() const noexcept
{
    return RackCompressor::stateIsFinite() && std::isfinite(m_fInputMeter) && std::isfinite(m_fOutputMeter);
}
