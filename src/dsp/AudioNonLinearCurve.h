#pragma once

#include "dsp/LibCommon.h"

// Static waveshaper: symmetric rational, biased rational (power tube), biased cubic, biased
// quartic (preamp tube) and eight-segment cubic curves. No memory between samples; every
// processing form allows out == in and allocates nothing. Setters run on the owner's parameter
// path, processing on the audio thread; one thread at a time.
class AudioNonLinearCurve : public LibCommon
{
public:
    struct Preset
    {
        const char* name;
        float values[7];
    };
    static constexpr int kPoly4PresetCount = 3;
    static constexpr int kRationalPresetCount = 4;
    // Preamp tubes: a0, a1, a2, a3, a4, lo, hi.
    static const Preset poly4Presets[kPoly4PresetCount];
    // Power tubes: a0, a1, b0, b1, b2, lo, hi.
    static const Preset rationalPresets[kRationalPresetCount];

    AudioNonLinearCurve() = default;

    void setRational(float pre, float post, float a0, float a1, float a2, float b0, float b1,
                     float b2) noexcept;
    void setRational3(float pre, float post, float a0, float a1, float a2, float a3, float b0, float b1,
                      float b2, float b3) noexcept;
    void setRationalBias(float pre, float post, float bias, float lo, float hi, float a0, float a1, float b0,
                         float b1, float b2) noexcept;
    void setPoly3Bias(float pre, float post, float bias, float lo, float hi, float a0, float a1, float a2,
                      float a3) noexcept;
    // Stores the quartic and re-zeroes it at `bias`, so that silence in gives silence out.
    void setPoly4Bias(float pre, float post, float bias, float lo, float hi, float a0, float a1, float a2,
                      float a3, float a4) noexcept;
    void setPreGain(float g) noexcept { preGain = g; }
    void setPostGain(float g) noexcept { postGain = g; }
    // Does not re-zero the quartic: call poly4UpdateDC() for that.
    void setBias(float b) noexcept { bias = b; }
    // Preset index out of range is clamped to the nearest preset.
    void poly4SetCurve(int n) noexcept;
    void rationalSetCurve(int n) noexcept;
    void poly4UpdateDC() noexcept { poly4UpdateDCtoTargetBias(bias); }
    void poly4UpdateDCtoTargetBias(float b) noexcept;
    // Tables are not owned and must outlive the curve.
    void cubic8Set(const float (*segments)[8][4], const float (*breakpoints)[7]) noexcept;
    void clear() noexcept;

    void rationalProcess(const float* in, float* out, unsigned n) const noexcept;
    void rational3Process(const float* in, float* out, unsigned n) const noexcept;
    void rationalBiasProcess(const float* in, float* out, unsigned n) const noexcept;
    void poly3BiasProcess(const float* in, float* out, unsigned n) const noexcept;
    void poly4BiasProcess(const float* in, float* out, unsigned n) const noexcept;
    // With no table set the block is copied unchanged.
    void cubic8Process(const float* in, float* out, unsigned n) const noexcept;

    void vDSP_rationalProcess(const float* in, float* out, unsigned n) const noexcept;
    void vDSP_rationalBiasProcess(const float* in, float* out, unsigned n) const noexcept;
    // vDSP_rationalBiasProcess()'s bits through the vector layer.
    void vDSP_rationalBiasVector(const float* in, float* out, unsigned n) const noexcept;
    void vDSP_poly3BiasProcess(const float* in, float* out, unsigned n) const noexcept;
    void vDSP_poly4BiasProcess(const float* in, float* out, unsigned n) const noexcept;

    float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, a4 = 0.0f;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f;
    float preGain = 1.0f;
    float bias = 0.0f;
    float postGain = 1.0f;
    float lo = -1.0f, hi = 1.0f;

private:
    void setBiased(float pre, float post, float bias_, float lo_, float hi_) noexcept;
    float clipBiased(float x) const noexcept;
    int cubic8Segment(float x) const noexcept;

    const float (*cubicSegments)[8][4] = nullptr;
    const float (*cubicBreakpoints)[7] = nullptr;
};
