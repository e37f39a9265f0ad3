#pragma once

#include "dsp/FxCommon.h"

#include <span>
#include <string>

// Base of the configurable amplifier modules: mono effects with their parameters in the base's
// store. Parameter calls come from the owner's parameter path, processing from the audio thread;
// the owner serialises them.
class AmpModuleFx : public FxCommon
{
public:
    std::wstring getParameterText(int index) override;

    // Choice k of a selector stored as k * 0.001: k for an exact code 0 .. codes - 1, else -1.
    static int exactCode(float v, int codes = 3) noexcept;
    // The threshold decoding 0.0005, 0.0015, 0.0025: 0, 1, 2, or 3 above them.
    static int thresholdCode(float v) noexcept;
    // 10^(dB/20) in double, rounded to float.
    static float dbToGain(double db) noexcept;
    // A wide printf text of one value.
    static std::wstring formatText(const wchar_t* format, float value);

protected:
    explicit AmpModuleFx(std::span<const FxParameterSpec> specs);

    // The mapping of one parameter; the value is stored after it returns.
    void applyParameter(int index, float value) override = 0;
    // Text of a valid index.
    virtual std::wstring parameterText(int index) = 0;
    // Audio thread: y holds channel 0's input, non-finite samples replaced by 0 (so that
    // nothing non-finite reaches a filter state); the module processes it in place. Denormal
    // and non-finite results are set to 0 afterwards.
    virtual void processMono(float* y, int n) noexcept = 0;

    void processBlock(const IFxCommon::ProcessParam& p) noexcept final;

    // Every parameter set to `value`, in index order.
    void setAll(float value);
    // Every parameter set to its declared default, in index order.
    void setDefaults();
};
