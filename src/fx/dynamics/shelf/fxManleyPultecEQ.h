#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"

// "KELTO.ManleyEQ": a passive program equaliser for each of two channels (left knobs 0..7,
// right 9..16): low boost and attenuation at one selected frequency, a high boost peak with
// its own frequency and bandwidth, and a high attenuation shelf. Knob 8 links the sides: while
// on, a change to either side is repeated on the other. Stereo in one instance; a one-channel
// call processes the left side only.
class fxManleyPultecEQ : public FxCommon
{
public:
    static constexpr int kSide = 9; // right index = left index + kSide

    fxManleyPultecEQ();

    void setParameter(int index, float value) override;
    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override;
    // Keeps the filter states, unless non-finite input has poisoned them.
    void reset() override;
    void capability(FxCapability& c) override { c = AllChannels; }

    float highBoostHz(int side) const noexcept { return m_highBoostHz[side]; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    enum Section
    {
        LowBoost,
        LowCut,
        HighBoost,
        HighCut
    };
    void applyControl(int side, int control, float value) noexcept;
    void designHighBoost(int side, float boostKnob, float widthKnob) noexcept;
    void linkSides(float value) noexcept;
    void filterSide(int side, float* in, float* out, unsigned n) noexcept;

    float m_lowHz[2] = {120.0f, 120.0f};
    float m_highBoostHz[2] = {16000.0f, 16000.0f};
    float m_highCutHz[2] = {20000.0f, 20000.0f};
    FiltBiQuad m_section[2][4];
    float m_link = 0.0f;
    bool m_mirror = false;
    OutputGuard m_guard;
};
