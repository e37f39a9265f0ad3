/*
 * Turns eight knobs into the settings of the phaser sweep and of the front end that frontEnd()
 * hands to the base. The shaper curve is set once, in the constructor, while the high-pass
 * coefficient is made again at each sample-rate change.
 */
#include "fx/modulation/fxMoogMF103Phaser.h"

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltOnePole.h"
#include "dsp/FxFormat.h"
#include "dsp/Taper.h"
#include "fx/modulation/PhaserLaws.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.0f}, {0.6f}, {0.0f}, {0.5f}, {0.6f}, {0.0f}, {0.6f}};

float dbToGain(float db) noexcept
{
    return std::pow(10.0f, db / 20.0f);
}
} // namespace

fxMoogMF103Phaser::fxMoogMF103Phaser()
{
    defineParameters(kParameters);
    AudioNonLinearCurve shaper;
    shaper.setPoly4Bias(0.5f, 2.0f, 0.0f, -0.4534f, 0.4966f, 0.35f, -1.3f, -1.1f, 1.8f, 2.166f);
    front.takeCurve(shaper);
    reapplyParameters();
    onSampleRateChanged();
}

void fxMoogMF103Phaser::onSampleRateChanged()
{
    reset();
    FiltOnePole highPass;
    highPass.setHPF(20.0f);
    // The local filter serves to work out the coefficient; the front end keeps just that.
    front.highPass = highPass.getC();
}

float fxMoogMF103Phaser::rateFor(float range, float x) noexcept
{
    const float p = audioTaper(x);
    // For p from 0 to 1, LO covers 0.01 to 2.5 Hz and HI 1 to 250 Hz.
    return range < 0.5f ? 2.49f * p + 0.01f : 249.0f * p + 1.0f;
}

void fxMoogMF103Phaser::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        sweepSettings.depth = PhaserLaws::depth(value);
        break;
    case 1:
        // The rate depends on two knobs, so a change of either reads the other's present value.
        sweepSettings.rate = rateFor(value, param(2));
        break;
    case 2:
        sweepSettings.rate = rateFor(param(1), value);
        break;
    case 3:
        // From -5 dB at 0 to +10 dB at 1; one third is unity.
        front.drive = dbToGain(15.0f * value - 5.0f);
        break;
    case 4:
        // From -12 to +12 dB, with unity at 0.5.
        sweepSettings.inputGain = sweepSettings.outputGain = dbToGain(24.0f * value - 12.0f);
        break;
    case 5:
        sweepSettings.offset = -0.2f * value - 0.4f;
        break;
    case 6:
        sweepSettings.stages = value > 0.5f ? 12 : 6;
        break;
    default:
        sweepSettings.feedback = PhaserLaws::feedback(value);
        break;
    }
}

std::wstring fxMoogMF103Phaser::getParameterText(int index)
{
    const float rate = sweepSettings.rate;
    switch (index)
    {
    case 1:
        return param(1) < 0.5f ? L"LO" : L"HI";
    case 2:
        // Fewer decimals as the rate grows: 2.50Hz, 25.0Hz, 250Hz.
        return wstringWithFormat(rate < 10.0f ? L"%1.2fHz" : (rate < 100.0f ? L"%1.1fHz" : L"%1.0fHz"),
                                 static_cast<double>(rate));
    case 6:
        // Tells what runs: twelve stages only above 0.5.
        return sweepSettings.stages == 12 ? L"12-Stage" : L"6-Stage";
    default:
        return FxCommon::getParameterText(index);
    }
}
