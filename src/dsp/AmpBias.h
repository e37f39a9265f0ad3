#pragma once

#include "dsp/FiltOnePole.h"
#include "dsp/LibCommon.h"

// Bias values of one tube stage of a fixed amplifier model, with its DC blocker. A holder: it
// has no processing of its own. Setters on the owner's parameter path.
class AmpBias : public LibCommon
{
public:
    // DC blocker pole 0.995.
    AmpBias();

    void clear() noexcept;
    // DC offset 2x/y + 1.
    void setBiasDC(float x, float y) noexcept;
    // DC offset 2x/y + 1; the bias no longer follows (flag 0).
    void setFixedDC(float x, float y) noexcept;
    // Scale 2x/y.
    void setScale(float x, float y) noexcept;
    void setDCFilter(float pole) noexcept;
    // Stores a0 and a1, second offset 2b/c, DC offset 2d/c + 1, flag 1, and the smoothing
    // coefficients of 1 ms and 2.5 ms at LibCommon::sampleRate. A ratio whose divisor is 0 leaves
    // its value unchanged (no infinity or NaN).
    void setBias(float a0, float a1, float b, float d, float c) noexcept;

    float getDCOffset() const noexcept { return dcOffset; }
    float getSecondOffset() const noexcept { return secondOffset; }
    float getScale() const noexcept { return scale; }
    int getBiasFollows() const noexcept { return biasFollows; }
    float getStage(int i) const noexcept { return stage[i]; }
    float getSmoothing(int i) const noexcept { return smoothing[i]; }
    float getState(int i) const noexcept { return state[i]; }
    const FiltOnePole& getDCBlocker() const noexcept { return dcBlocker; }

private:
    FiltOnePole dcBlocker;
    float stage[2] = {0.0f, 0.0f}; // a0, a1 of the last setBias
    float dcOffset = 1.0f;
    float secondOffset = 0.0f;
    float scale = 1.0f;
    float state[2] = {0.0f, 0.0f};
    int biasFollows = 0;
    float smoothing[2] = {0.0f, 0.0f}; // 1 ms, 2.5 ms
};
