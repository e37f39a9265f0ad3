#pragma once

#include "fx/drive/DriveStages.h"

#include <string>
#include <utility>

// A switchable one-pole high-pass and low-pass of the clipping stages (FiltOnePole's HPF and
// LPF recursions), with their cut-offs in Hz. withEnabled() hands the filters that are on to a
// fused run, high-pass first.
class VexaDistFilterPair
{
public:
    VexaDistFilterPair() noexcept;

    void setHighPassOn(float v) noexcept { highPassOn = v > 0.5f; }
    void setLowPassOn(float v) noexcept { lowPassOn = v > 0.5f; }
    // Knob values by the cut-off laws (above 1 the cut-off stays).
    void setHighPassCutoff(float v) noexcept;
    void setLowPassCutoff(float v) noexcept;
    // The four controls in their parameter order: 0 high-pass on, 1 its cut-off, 2 low-pass on,
    // 3 its cut-off; text(): "ON" / "OFF" and the cut-off in force as "%1.0fHz".
    void apply(int control, float value) noexcept;
    std::wstring text(int control, float value) const;
    // Both designs again at LibCommon::sampleRate.
    void prepare() noexcept;

    float highPassHz() const noexcept { return highHz; }
    float lowPassHz() const noexcept { return lowHz; }
    bool isHighPassOn() const noexcept { return highPassOn; }
    bool isLowPassOn() const noexcept { return lowPassOn; }

    // f(stages...) with the filters that are on.
    template <class F> void withEnabled(F&& f) noexcept
    {
        if (highPassOn && lowPassOn)
            std::forward<F>(f)(highPass, lowPass);
        else if (highPassOn)
            std::forward<F>(f)(highPass);
        else if (lowPassOn)
            std::forward<F>(f)(lowPass);
        else
            std::forward<F>(f)();
    }

private:
    DriveStages::HighPass highPass;
    DriveStages::LowPass lowPass;
    bool highPassOn = false;
    bool lowPassOn = false;
    float highHz = 20.0f;
    float lowHz = 8000.0f;
};
