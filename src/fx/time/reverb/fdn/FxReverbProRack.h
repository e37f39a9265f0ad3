#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "fx/time/reverb/fdn/FDNReverb.h"

#include <vector>

// "KELTO.ReverbProRack": stereo rack reverb with eight types (halls, plates, studio rooms), one
// network engine per channel loaded with the type's settings, an input low shelf, two output
// shelves, width, balance and mix. 15 parameters; meter id 0 (dB, 50 ms peaks of output 0).
class FxReverbProRack : public FxCommon
{
public:
    static constexpr int kNumTypes = 8;
    static constexpr int kDelaySize = 44100; // right-channel delay storage

    FxReverbProRack();

    std::wstring getParameterText(int index) override;
    void capability(FxCapability& c) override { c = AllChannels; }
    // Empties both engines, the shelves' memories and the right-channel delay.
    void reset() override;
    // The engines re-made for the new rate; every user setting kept.
    void onSampleRateChanged() override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    FDNReverb& engine(int e) noexcept { return e == 0 ? m_engineA : m_engineB; }
    // Runs the plain forms from now on, as a processor without the wide ones does.
    void keepPlainForms() noexcept;
    int type() const noexcept { return m_iType; }
    float midGain() const noexcept { return m_fMidGain; }
    float sideGain() const noexcept { return m_fSideGain; }
    float leftGain() const noexcept { return m_fLeftGain; }
    float rightGain() const noexcept { return m_fRightGain; }
    int rightDelay() const noexcept { return m_iDelay; }
    // The engine table of a type, by engine index.
    static float engineTable(int type, int index) noexcept;

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void selectType(int k) noexcept;
    void setBoth(int engineIndex, float value) noexcept;
    float scaled(int range, float p) const noexcept;
    void processPiece(float** in, float** out, int channels, int n) noexcept;
    // The two output shelves over m_work (the engines' outputs), the right delay, width, balance
    // and mix into out. Both channels in vector lanes.
    void mixPair(float** in, float** out, int n, bool fused) noexcept;
    void outShelvesPair(int n) noexcept;
    // outShelvesPair with fused multiply-adds (AVX2 and FMA), in double from the input on: within
    // rounding of it.
    void outShelvesPairFused(int n) noexcept;
    void delayRight(int n) noexcept;
    void updateMeter(const float* out, int n) noexcept;

    FDNReverb m_engineA;
    FDNReverb m_engineB;
    FiltBiQuad m_inShelf[2];
    FiltBiQuad m_outShelf1[2];
    FiltBiQuad m_outShelf2[2];
    // The shelves' states: the FiltBiQuads above design only.
    BiquadTdfStep m_inShelfStep[2];
    BiquadTdfStep m_outShelfStep[2][2]; // [first, second][channel]
    float m_fMix = 0.0f;
    float m_fWidth = 0.0f, m_fSideGain = 1.0f, m_fMidGain = 1.0f;
    float m_fBalance = 0.5f, m_fLeftGain = 1.0f, m_fRightGain = 1.0f;
    int m_iType = -1;
    bool m_bPlainForms = false;
    // Lower and upper engine values of the low decay, high decay and late input ranges.
    float m_fRange[3][2] = {};
    std::vector<float> m_delay;
    int m_iDelayWrite = 0;
    int m_iDelay = 0;
    int m_iMeterCount = 0;
    float m_fPeak = 0.0f;
    float m_fLevel = 0.0f;
    float m_work[2][BlockChunks::kFrames] = {};
};
