#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "fx/time/delay/DelayEffect.h"
#include "fx/time/delay/TapeSaturation.h"
#include "fx/time/delay/WowOffset.h"

#include <cstdint>

// "KELTO.DelayEchoTape": a tape echo with three playback heads. The input (both channels
// summed) passes an input gain, a 20 Hz high-pass and a saturation that inverts the polarity,
// then feeds three wandering lines, each with its own feedback; a head selector mixes them, and
// the echo passes a level and bass and treble shelves and is added to each channel's dry input
// with a balance, all under an output gain. Parameters: 0 input gain, 1 balance, 2 wow, 3 head
// mode (k x 0.001), 4 bass, 5 treble, 6 output gain, 7 sync (follows the tempo at 0.5 or
// less), 8 to 10 the heads' time texts, 11 feedback, 12 echo level, 13 time. Meter id 0: the
// input level in dB, -20 to +3. Takes every channel itself.
class FxDelayEchoTape : public DelayEffect
{
public:
    static constexpr int kHeads = 3;
    static constexpr int kMeterId = 0;
    static constexpr float kMeterFloor = -20.0f; // dB
    static constexpr float kMeterCeiling = 3.0f; // dB

    // One head: a gliding line whose aim wanders by the wow offset, with its own feedback.
    class TapeDelayLine
    {
    public:
        GlidingDelayLine line;
        float feedback = 0.0f;
        float wowOffset = 0.0f; // samples

        // One sample in, the head's output out (x plus the fed-back last output is written).
        float tick(double x) noexcept;
        // The glide's aim: the head time plus the wow offset, within the line.
        float aim() const noexcept { return line.limited(line.target() + wowOffset); }
    };

    FxDelayEchoTape();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    // Silences the heads and puts their delays at 0: after it each head sweeps up to its time.
    void reset() override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    void capability(FxCapability& c) override { c = AllChannels; }

    const TapeDelayLine& head(int k) const noexcept { return m_heads[k]; }
    int headMode() const noexcept { return m_iHeadMode; }
    float noteValue(int k) const noexcept { return m_fNoteValues[k]; }
    float leftEchoFactor() const noexcept { return m_fLeftEcho; }
    float rightEchoFactor() const noexcept { return m_fRightEcho; }
    const WowOffset& wow() const noexcept { return m_wow; }
    // The wow generator starts again from `seed` (each instance has its own).
    void seedWow(uint32_t seed) noexcept { m_wow.seed(seed); }
    // The saturation curve over one work sample.
    float saturate(float x) const noexcept { return m_saturation(x); }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearFilters() noexcept override;

private:
    void setHeadTimes(float time) noexcept;
    void setBalance(float value) noexcept;
    std::wstring headTimeText(int k) const;
    void processPiece(const IFxCommon::ProcessParam& p, int offset, int n) noexcept;
    void readInput(const IFxCommon::ProcessParam& p, int offset, int n, float* work) noexcept;
    void runHeads(const float* work, float* const* heads, int n) noexcept;
    void mixHeads(float* const* heads, float* work, int n) const noexcept;
    void meter(float s) noexcept;

    float m_fInputGain = 1.0f;
    float m_fOutputGain = 1.0f;
    int m_iHeadMode = 6;
    float m_fNoteValues[kHeads] = {};
    float m_fLeftEcho = 1.0f;
    float m_fRightEcho = 1.0f;
    WowOffset m_wow;
    FiltOnePole m_highPass;
    TapeSaturation m_saturation;
    FiltBiQuad m_bass;
    FiltBiQuad m_treble;
    TapeDelayLine m_heads[kHeads];
    int m_iMeterCount = 0;
    float m_fMeterPeak = 0.0f;
    float m_fMeterLevel = kMeterFloor; // dB
};
