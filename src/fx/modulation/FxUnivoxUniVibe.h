#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/ModulationBlock.h"
#include "fx/modulation/VibeStages.h"
#include "fx/modulation/VoicingEqualiser.h"
#include "fx/modulation/stereoChorusCore.h"

#include <array>

// "KELTO.UniVibe": four swept first-order all-passes with feedback and amplitude modulation,
// in chorus mode followed by the fully wet chorus engine, then the fixed voicing. Parameters:
// 0 speed, 1 mode (chorus above 0.5, else vibrato), 2 intensity.
class FxUnivoxUniVibe final : public FxCommon
{
public:
    FxUnivoxUniVibe();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    // The stages, feedback memories and counters run on through a power switch.
    void reset() override {}
    void capability(FxCapability& c) override { c = AllChannels; }

    bool chorusMode() const noexcept { return mode > 0.5f; }
    float rateHz() const noexcept { return rate; }
    float feedbackGain() const noexcept { return feedback; }
    // What the input is multiplied by before the stages, at oscillator value a (-1..1).
    float inputScale(float a) const noexcept
    {
        return inputGain * ((a + 1.0f) * 0.5f * intensity + (1.0f - intensity) + 0.6f);
    }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    struct Channel
    {
        int counter = 0;
        float memory = 0.0f; // the last output, fed back
        VibeStages stages;
        // One frame through the stages.
        float tick(float in, float scale, double g, float feedbackGain) noexcept;
    };
    // A piece of one channel's sweep: the input scale and the all-pass coefficient per frame.
    struct Sweep
    {
        std::array<float, ModulationBlock::kPiece> scale;
        std::array<float, ModulationBlock::kPiece> coefficient;
    };

    void coefficients(float* g, int n, float fs) const noexcept;
    void sweep(Channel& ch, Sweep& out, int n, float fs) noexcept;
    void vibe(const IFxCommon::ProcessParam& p, int from, int n, int count) noexcept;
    // A channel whose state went non-finite starts again from rest.
    static void recover(Channel& ch) noexcept;

    float inputGain = 1.0f;
    float rate = 0.0f;
    float swing = 0.25f;
    float offset = -0.4f;
    float feedback = 0.0f;
    float intensity = 0.0f;
    float mode = 0.0f;
    std::array<Channel, 2> channels;
    std::array<Sweep, 2> sweeps{};
    VoicingEqualiser voicing;
    stereoChorusCore core;
};
