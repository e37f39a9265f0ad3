#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "fx/time/reverb/revmodel.h"

// "vexa.roomControl", the engine's room block: a small room added to the dry signal. The
// shelved input feeds a recirculating six-tap early-reflection line and the reverb engine;
// their sum, tone-shelved and scaled by the level, is added to the unshelved input.
// Parameters: 0 room size, 1 brightness, 2 tone, 3 level, 4 stored only. Runs one or two
// channels (one instance per channel here; FxRevbVEXA takes both).
class FxRevbRoomSmall : public FxCommon
{
public:
    static constexpr int kLineLength = 2048;
    static constexpr int kNumTaps = 6;

    FxRevbRoomSmall();

    // Ignores an index outside 0..4 and a value equal to the stored one.
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    int getNumParameters() override { return 5; }
    // Clears the early reflections; the reverb tail continues (unless non-finite input has
    // poisoned it).
    void reset() override;
    void onSampleRateChanged() override;

    int tapLength(int tap) const noexcept { return m_iTapLength[tap]; }

protected:
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void apply(int index, float value) noexcept;
    // Blocks run in pieces of at most BlockChunks::kFrames frames through fixed scratch.
    void processPiece(float** in, float** out, int channels, int n) noexcept;
    void earlyReflections(float** in, int channels, int n) noexcept;
    void finishChannel(float* out, FiltBiQuad& toneShelf, const float* dry, int n) noexcept;

    int m_iWritePos = 0;
    float m_fParams[5] = {};
    FiltBiQuad m_inputShelf[2];
    FiltBiQuad m_toneShelf[2];
    FiltBiQuad m_earlyShelf;
    float m_fLine[kLineLength] = {};
    int m_iTapLength[kNumTaps] = {};
    float m_early[BlockChunks::kFrames] = {}; // the current piece's early reflections
    float m_fLevel = 0.0f;
    revmodel m_reverb;
    const float m_fEarlyGain = 0.999f;
    const float m_fReverbGain = 0.7f;
    bool m_bPoisoned = false;
};
