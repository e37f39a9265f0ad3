#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "fx/time/reverb/spring/springrevb.h"

// "KELTO.DualSpring": tank A on channel 0 and tank B on channel 1 (its reverb with the
// exchanged lengths), each with a fixed voicing and a low cut over its whole output. Indices
// 0..5 set tank A (level, tone, low cut, springs, delay, room size), 7..12 the same for tank
// B, 6 links them: above 0.5 every change of one tank's setting is made to the other's too.
// Meters (dB, ids 0 and 1): the output peaks of 50 ms windows, smoothed.
class fxRCM2RDualSpring : public FxCommon
{
public:
    static constexpr int kLink = 6;
    static constexpr int kTankB = 7; // first index of tank B

    fxRCM2RDualSpring();

    void setParameter(int index, float value) override;
    std::wstring getParameterText(int index) override;
    void capability(FxCapability& c) override { c = AllChannels; }
    // Empties both tanks and the low cuts; the meters stay.
    void reset() override;
    // Both tanks re-made for the new rate with their voicings and the user's settings.
    void onSampleRateChanged() override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    const springrevb& tank(int t) const noexcept { return t == 0 ? m_tankA : m_tankB; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void applyVoicings() noexcept;
    void applyTankParameter(int tank, int role, float value) noexcept;
    void runTank(springrevb& tank, FiltBiQuad& lowCut, float* in, float* out, int n) noexcept;
    void updateMeters(float** out, int channels, int n) noexcept;
    // Sets `index` without mirroring it to the other tank.
    void setUnmirrored(int index, float value);

    springrevb m_tankA;
    springrevb m_tankB;
    FiltBiQuad m_lowCutA;
    FiltBiQuad m_lowCutB;
    float m_fLink = 0.0f;
    bool m_bPropagate = false;
    int m_iMeterCount = 0;
    float m_fPeak[2] = {1e-5f, 1e-5f};
    float m_fMeter[2] = {0.0f, 0.0f};
};
