#pragma once

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltOnePole.h"
#include "dsp/FxCommon.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>

// "KELTO.MoogRingModulator": the input driven, high-passed at 20 Hz and shaped by a quartic,
// then multiplied by a cosine carrier in a low (0.6 .. 80 Hz) or high (30 .. 4000 Hz) range,
// whose frequency a sine or square oscillator sweeps. Parameters: 0 sweep amount, 1 sweep shape
// (sine above 0.5), 2 sweep rate (0.1 .. 24.97 Hz), 3 drive (-5 .. +10 dB), 4 mix, 5 range (high
// from 0.5), 6 carrier frequency. The caller's input is left as it arrived.
class FxMoogRingModulator final : public FxCommon
{
public:
    FxMoogRingModulator();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

    // The carrier frequency for parameter 6 at `value` in the given range, Hz.
    static float carrierFor(float value, bool high) noexcept;
    float carrierTarget() const noexcept { return carrier; }
    float sweepRate() const noexcept { return lfoRate; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void runPiece(const float* in, float* out, int n) noexcept;

    FiltOnePole highPass;
    AudioNonLinearCurve shaper;
    std::array<float, ModulationBlock::kPiece> driven{};
    float drive = 1.0f;
    float amount = 0.0f;
    float shape = 0.0f;
    float lfoRate = 0.1f;
    float mix = 0.5f;
    float range = 0.0f;
    float carrier = 0.0f;
    float frequency = 5.0f; // the carrier's smoothed frequency, Hz
    int carrierCounter = 0;
    int lfoCounter = 0;
};
