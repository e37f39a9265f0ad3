#pragma once

#include "fx/dynamics/comp/RackCompressor.h"

// "KELTO.CompRack": the rack compressor with a meter selector (6: "Preamp", "GR", "Output") and
// three meters, read as realtime data (one float each): 0 the input peak in dB and 2 the output
// peak in dB over 50 ms windows, both limited to -20..+3; 1 the gain in dB, -100..0.
class FxCompRack : public RackCompressor
{
public:
    FxCompRack();

    std::wstring getParameterText(int index) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    int meterSelector() const noexcept { return m_iMeter; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void compressBlock(float* in, float* out, int n) noexcept override;
    void clearState() noexcept override;
    bool stateIsFinite() const noexcept override;

private:
    int m_iMeterCounter = 0;
    float m_fInputPeak = 0.0f;
    // dB; nothing measured reads as the floor, not as 0 dB.
    float m_fInputMeter = CompressorLaw::kFloorDb;
    float m_fOutputPeak = 0.0f;
    float m_fOutputMeter = CompressorLaw::kFloorDb;
    int m_iMeter = 0;
};
