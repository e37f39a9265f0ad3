#pragma once

// The output stage the stereo choruses share: mid/side width on the two wet signals, then each
// wet panned (0 left .. 1 right) and mixed with the dry input. Out may alias in.
struct ChorusMixer
{
    float sideGain = 1.0f;
    float midGain = 1.0f;
    float panA = 0.0f; // of the left wet
    float panB = 1.0f; // of the right wet
    float mix = 1.0f;

    // width 0..1: side gain 10^(12 width / 20), mid gain its inverse.
    void setWidth(float width) noexcept;

    void run(const float* wetA, const float* wetB, const float* in0, const float* in1, float* out0,
             float* out1, int n) const noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const float m = midGain * (wetA[i] + wetB[i]) * 0.5f;
            const float s = sideGain * (wetA[i] - wetB[i]) * 0.5f;
            const float l = m + s;
            const float r = m - s;
            const float dry0 = in0[i];
            const float dry1 = in1[i];
            out0[i] = mix * ((1.0f - panA) * l + (1.0f - panB) * r) + (1.0f - mix) * dry0;
            out1[i] = mix * (panA * l + panB * r) + (1.0f - mix) * dry1;
        }
    }

    // One channel: width and pans do not apply.
    void runMono(const float* wet, const float* in, float* out, int n) const noexcept
    {
        for (int i = 0; i < n; ++i)
            out[i] = mix * wet[i] + (1.0f - mix) * in[i];
    }
};
