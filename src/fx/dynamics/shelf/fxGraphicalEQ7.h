#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltOnePole.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"

// "GraphicalEQ7": four bands split by one-pole low-passes at 400, 1000 and 2500 Hz, taken as
// differences so that they add up to the input exactly, each -15..+15 dB, and the output level.
// Mono.
class fxGraphicalEQ7 : public FxCommon
{
public:
    fxGraphicalEQ7();

    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override;
    // Keeps the filter states, unless non-finite input has poisoned them.
    void reset() override;

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void processPiece(const float* in, float* out, unsigned n) noexcept;

    float m_gain[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}; // four bands, then the level
    FiltOnePole m_split[3];
    float m_low[3][BlockChunks::kFrames] = {};
    float m_band[3][BlockChunks::kFrames] = {};
    float m_sum[BlockChunks::kFrames] = {};
    OutputGuard m_guard;
};
