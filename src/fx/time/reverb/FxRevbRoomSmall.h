#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/time/reverb/revmodel.h"

// "vexa.roomControl", the engine's room block: a small room added to the dry signal. The
// shelved input feeds a recirculating six-tap early-reflection line and the reverb engine;
// their sum, tone-shelved and scaled by the level, is added to the unshelved input.
// Parameters (0..1): 0 room size, 1 brightness, 2 tone, 3 level, 4 stored only; a value equal
// to the stored one is ignored. Runs one or two channels (one instance per channel here;
// FxRevbVEXA takes both).
class FxRevbRoomSmall : public FxCommon
{
public:
    static constexpr int kLineLength = 2048;
    static constexpr int kNumTaps = 6;

    FxRevbRoomSmall();

    // Clears the early reflections; the reverb tail continues (unless non-finite input has
    // poisoned it).
    void reset() override;
    void onSampleRateChanged() override;

    int tapLength(int tap) const noexcept { return m_iTapLength[tap]; }

protected:
    // The two mappings of room size and brightness, and the taps they come with.
    enum class Voicing
    {
        Small, // taps follow the rate
        Older  // fixed taps, other room and brightness laws
    };
    explicit FxRevbRoomSmall(Voicing voicing);

    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    // Blocks run in pieces of at most BlockChunks::kFrames frames through fixed scratch.
    void processPiece(float** in, float** out, int channels, int n) noexcept;
    void earlyReflections(float** in, int channels, int n) noexcept;
    void finishChannels(float** out, const float (*dry)[BlockChunks::kFrames], int channels, int n) noexcept;

    const Voicing m_voicing;
    int m_iWritePos = 0;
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
    OutputGuard m_guard[2];
};
