#pragma once

#include "dsp/FxCommon.h"

#include <array>
#include <string>

// Base of the configurable amplifier modules: mono effects with stored 0..1 parameters by
// index. Parameter calls come from the owner's parameter path, processing from the audio thread;
// the owner serialises them.
class AmpModuleFx : public FxCommon
{
public:
    static constexpr int kMaxParameters = 34;

    // An index outside 0 .. count - 1 or a non-finite value is ignored (a NaN would stay in the
    // filters for good). Otherwise the mapping runs first, then the value is stored.
    void setParameter(int index, float value) override;
    // The stored value; 0 outside the range.
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    int getNumParameters() override { return count; }

    // Choice k of a selector stored as k * 0.001: k for an exact code 0 .. codes - 1, else -1.
    static int exactCode(float v, int codes = 3) noexcept;
    // The threshold decoding 0.0005, 0.0015, 0.0025: 0, 1, 2, or 3 above them.
    static int thresholdCode(float v) noexcept;
    // 10^(dB/20) in double, rounded to float.
    static float dbToGain(double db) noexcept;
    // A wide printf text of one value.
    static std::wstring formatText(const wchar_t* format, float value);

protected:
    explicit AmpModuleFx(int parameterCount) noexcept;

    // The mapping of one parameter; the value is stored after it returns.
    virtual void applyParameter(int index, float value) = 0;
    // Text of a valid index.
    virtual std::wstring parameterText(int index) = 0;
    // Audio thread: y holds channel 0's input, non-finite samples replaced by 0 (so that
    // nothing non-finite reaches a filter state); the module processes it in place. Denormal
    // results are set to 0 afterwards.
    virtual void processMono(float* y, int n) noexcept = 0;

    void processBlock(const IFxCommon::ProcessParam& p) noexcept final;

    // Every parameter again with its stored value, or with `value`, in index order.
    void applyAll();
    void setAll(float value);

    float param(int index) const noexcept { return params[static_cast<size_t>(index)]; }
    void storeParam(int index, float value) noexcept { params[static_cast<size_t>(index)] = value; }

private:
    std::array<float, kMaxParameters> params{};
    int count;
};
