#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/ModulationBlock.h"
#include "fx/modulation/VibeStages.h"
#include "fx/modulation/VoicingEqualiser.h"

#include <array>

// Base of the all-pass vibes: four first-order all-passes share one coefficient that a sine
// sweeps, the last stage's output is fed back to the first, no dry signal is mixed in, and the
// fixed voicing follows. Parameters: 0 speed, 1 intensity, 2 sweep, 3 stored only. reset()
// leaves the stages and the oscillator running.
class AllPassVibe : public FxCommon
{
public:
    void onSampleRateChanged() override { voicing.design(); }

    float rateHz() const noexcept { return rate; }
    float feedbackGain() const noexcept { return feedback; }
    // The all-pass coefficient at sweep value s (0 .. 1), before any rate adaptation.
    float coefficient(float s) const noexcept
    {
        return static_cast<float>(0.5 * (1.0 + s) * sweep + voice.centre);
    }
    BiquadStep voicingStage(int k) const noexcept { return voicing.stage(0, k).blockStep(); }
    // The coefficient at sweep value s as the stages run it at fs.
    float stageCoefficient(float s, float fs) const noexcept;
    // What the input is multiplied by at level-oscillator value c (-1 .. 1).
    float inputScale(float c) const noexcept;

protected:
    struct Voicing
    {
        float centre;          // the coefficient at the bottom of the sweep
        float feedbackPerUnit; // feedback = 0.25 + this x intensity
        bool levelModulation;  // the input level follows the oscillator
        bool adaptsRate;       // coefficients keep their frequencies at other rates than 44.1 kHz
    };

    explicit AllPassVibe(const Voicing& v);

    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void sweepPiece(float* scale, float* g, int n) noexcept;

    Voicing voice;
    float rate = 0.0f;
    float sweep = 0.0f;
    float feedback = 0.0f;
    float modulation = 0.0f;
    int counter = 0;
    float memory = 0.0f; // the last output, fed back
    VibeStages stages;
    VoicingEqualiser voicing;
};
