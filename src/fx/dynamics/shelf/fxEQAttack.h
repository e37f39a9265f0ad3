#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"

// "AttackEQ": the input split three ways, a sixth-order low band below 150 Hz, a sixth-order
// high band above 3.5 kHz and the direct signal, each with a gain that glides a tenth of the
// way to its knob once per block. Mono.
class fxEQAttack : public FxCommon
{
public:
    fxEQAttack();

    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override;
    // Keeps the gains and filter states, unless non-finite input has poisoned them.
    void reset() override;

    // Direct-gain law: 0.094 at 0.5, 0.974 at 1.
    static float directGain(float x) noexcept;
    float lowGain() const noexcept { return m_low; }
    float highGain() const noexcept { return m_high; }
    float directGlide() const noexcept { return m_direct; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void designBands() noexcept;
    void glide() noexcept;
    void processPiece(const float* in, float* out, unsigned n) noexcept;

    float m_target[3] = {0.0f, 0.0f, 0.0f}; // low, high, direct
    float m_low = 0.5f, m_high = 0.5f, m_direct = 0.5f;
    FiltBiQuad m_lowChain[3], m_highChain[3];
    float m_lowBand[BlockChunks::kFrames] = {};
    float m_highBand[BlockChunks::kFrames] = {};
    OutputGuard m_guard;
};
