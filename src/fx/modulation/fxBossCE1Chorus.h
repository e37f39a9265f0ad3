#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/ModulationBlock.h"
#include "fx/modulation/VoicingEqualiser.h"
#include "fx/modulation/stereoChorusCore.h"

#include <array>

// "KELTO.CE1": the vintage stereo chorus with its vibrato mode. Parameters: 0 output level,
// 1 mix, 2 depth, 3 rate, 4 mode (chorus above 0.5, else vibrato). Chorus mode adds the
// voiced, fully wet engine output to the dry; vibrato mode is a cos^2 gain on the input.
class fxBossCE1Chorus final : public FxCommon
{
public:
    fxBossCE1Chorus();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    void reset() override;
    void capability(FxCapability& c) override { c = AllChannels; }

    bool chorusMode() const noexcept { return mode > 0.5f; }
    const stereoChorusCore& engine() const noexcept { return core; }
    float vibratoTargetRate() const noexcept { return vibrato.targetRate; }
    float vibratoTargetDepth() const noexcept { return vibrato.targetDepth; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    // The cos^2 gain: rate in Hz, depth 0..1, glided per sample.
    struct Vibrato
    {
        float targetRate = 0.0f;
        float rate = 0.08f;
        float targetDepth = 0.0f;
        float depth = 0.0f;
        int counter = 0;
        float gain = 0.0f;
        float next(float fs) noexcept;
    };

    void applyRate(float value) noexcept;
    void applyDepth(float value) noexcept;
    void piece(const IFxCommon::ProcessParam& p, int from, int n, int channels) noexcept;

    Vibrato vibrato;
    float level = 0.0f;
    float mix = 0.0f;
    float mode = 0.0f;
    std::array<std::array<float, ModulationBlock::kPiece>, 2> wet{};
    VoicingEqualiser voicing;
    stereoChorusCore core;
};
