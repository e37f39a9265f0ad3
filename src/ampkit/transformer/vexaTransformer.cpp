/*
 * Models the supply sag and voicing of an amplifier's power stage. applyParameter() turns knobs
 * into targets and coefficients, and processMono() glides towards the gain and threshold targets
 * sample by sample. There an envelope follower drives a SagCurve, whose gain falls as the level
 * rises, and a peak and a shelf filter colour the result. The rectifier type chooses the curve and
 * also shifts the threshold, so changing it leads to parameter 6 being reapplied, which in turn
 * refreshes the make-up gain.
 */
#include "ampkit/transformer/vexaTransformer.h"

#include "dsp/PowerSupply.h"
#include "dsp/Taper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Solid state, GZ 34, 0 dB in and out, ratio about 2.782, attack about 4.7 ms, release about
// 90 ms, threshold knob 0.5, American transformer.
constexpr FxParameterSpec kParameters[9] = {{1.0f}, {0.0f}, {0.5f}, {0.5f}, {0.3f},
                                            {0.7f}, {0.5f}, {0.5f}, {0.0f}};
// Full width of the solid-state knee in linear level, 0.35 to each side of the threshold.
constexpr float kKnee = 0.7f;
// Each step covers 1 % of the remaining distance; after 100 samples about 37 % of a change is
// left.
constexpr float kSmooth = 0.01f; // per sample

// 1 - exp(-1 / (seconds * rate)), in double.
float timeCoefficient(float seconds) noexcept
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(seconds) * LibCommon::sampleRate)));
}

float levelDb(float gain) noexcept
{
    return 20.0f * std::log10(gain);
}
} // namespace

vexaTransformer::vexaTransformer() : AmpModuleFx(kParameters)
{
    makeupSmoother.setSmoothCoeff(0.1f);
    reapplyParameters();
}

void vexaTransformer::onSampleRateChanged()
{
    // Attack and release coefficients contain the sample rate, and the voicing filters are set in
    // Hz. Parameters 0 to 3 have no rate in their formulas.
    for (int index : {7, 6, 8, 4, 5})
        reapply(index);
}

bool vexaTransformer::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (dataId != 0 || bufferSize != static_cast<int>(sizeof(float)) || buffer == nullptr)
        return false;
    // The gain factor of the last processed sample, where 1 means no sag.
    std::memcpy(buffer, &currentSag, sizeof(float));
    return true;
}

int vexaTransformer::realtimeDataSize(int dataId)
{
    return dataId == 0 ? static_cast<int>(sizeof(float)) : 0;
}

void vexaTransformer::setRectifierTube(float v)
{
    // With solid state the tube choice has no effect yet; applyParameter() picks it up from
    // parameter 1 when the type changes to tube.
    if (isSolidState(rectifierType))
        return;
    rectifierOffsetDb = v == 0.0f ? 3.0f : -3.0f; // GZ 34, else 5Y3GT
    rectifierLevel = v == 0.0f ? 1.0f : 0.707f;
    reapply(6);
}

void vexaTransformer::setTransformerType(float v) noexcept
{
    const int code = exactCode(v, 2);
    if (code == 0) // American
    {
        transformerPeak.setPK(-2.5f, 450.0f, 0.6f);
        transformerShelf.setHS(2.5f, 2500.0f, 2.3f);
    }
    else if (code == 1) // British
    {
        transformerPeak.setPK(1.5f, 102.0f, 1.0f);
        transformerShelf.setHS(3.1f, 3000.0f, 2.0f);
    }
    else // Fat Style
    {
        transformerPeak.setPK(3.5f, 92.0f, 0.7f);
        transformerShelf.setHS(4.0f, 2500.0f, 2.5f);
    }
}

// The power-supply make-up formula at the halved ratio (r + 1) / 2.
void vexaTransformer::recomputeMakeup() noexcept
{
    // A ratio of 3 is compensated as if it were 2.
    makeup = PowerSupply::calcMakeupGain(threshold, sagRatio - 0.5f * (sagRatio - 1.0f));
}

void vexaTransformer::applyParameter(int index, float v)
{
    switch (index)
    {
    case 0:
        // Stored first, because setRectifierTube() tests it.
        rectifierType = v;
        if (isSolidState(v))
        {
            // The offset takes effect at once, not only at the next threshold change.
            rectifierOffsetDb = 0.0f;
            reapply(6);
        }
        else
            setRectifierTube(param(1));
        break;
    case 1:
        setRectifierTube(v);
        break;
    case 2:
        // Linear in dB: -12 at 0, 0 dB at 0.5, +12 at 1.
        inputTarget = dbToGain(24.0 * v - 12.0);
        break;
    case 3: // 1 to about 31.49
        sagRatio = std::pow(10.0f, 1.5f * audioTaper(v));
        recomputeMakeup();
        break;
    case 4:
    {
        const double d = v;
        const auto p = static_cast<float>(1.10445688471751 * d * d * d * d - 0.250596548961738 * d * d * d +
                                          0.015714188195984 * d * d + 0.104723672082216 * d);
        // The added 0.01 ms keeps the time above zero at v = 0, where timeCoefficient() would
        // otherwise divide by zero. v = 0.3 gives p of about 0.035 and so 4.7 ms; v = 1 gives
        // about 132 ms.
        attack = p * 0.135f + 0.00001f;
        attackCoeff = timeCoefficient(attack);
        break;
    }
    case 5:
    {
        const double d = v;
        const auto p =
            static_cast<float>(1.8518901 * d * d * d - 0.93320858 * d * d + 0.081999624 * d + 0.00040519976);
        // The cubic dips slightly below zero around v = 0.28, and the added 10 ms keeps the time
        // positive there, at about 6.9 ms. That is the shortest release, not the 10.1 ms at v = 0;
        // v = 1 gives about 350 ms.
        release = p * 340.0f / 1000.0f + 0.01f;
        releaseCoeff = timeCoefficient(release);
        break;
    }
    case 6: // -6 dB at 0 to -25 dB at 1, plus the rectifier offset
        // At v = 0.5 this is -15.5 dB (0.168) for solid state, -12.5 dB for GZ 34 and -18.5 dB for
        // 5Y3GT. The make-up gain reads threshold, so it is recomputed after it.
        threshold = dbToGain(static_cast<double>(rectifierOffsetDb + (1.0f - v) * 19.0f - 25.0f));
        thresholdInDb = levelDb(threshold);
        recomputeMakeup();
        break;
    case 7:
        outputTarget = dbToGain(24.0 * v - 12.0);
        break;
    case 8:
        setTransformerType(v);
        break;
    default:
        break;
    }
}

std::wstring vexaTransformer::parameterText(int index)
{
    const float v = param(index);
    switch (index)
    {
    case 0:
        return isSolidState(v) ? L"Rectifier Type: Solid State" : L"Rectifier Type: Tube";
    case 1:
        return v == 0.0f ? L"Rectifier Tube: GZ 34" : L"Rectifier Tube: 5Y3GT";
    case 2:
        // Shows the target, not the smoothed gain that the audio may still be approaching.
        return formatText(L"%1.2fdB", levelDb(inputTarget));
    case 3:
        return formatText(L"%1.3f", sagRatio);
    case 4:
        return formatText(L"%1.3fms", attack * 1000.0f);
    case 5:
        return formatText(L"%1.3fms", release * 1000.0f);
    case 6:
        return formatText(L"%1.2fdB", thresholdInDb);
    case 7:
        return formatText(L"%1.2fdB", levelDb(outputTarget));
    default:
    {
        const int code = exactCode(v, 2);
        return code == 0   ? L"Transformer Type: American"
               : code == 1 ? L"Transformer Type: British"
                           : L"Transformer Type: Fat Style";
    }
    }
}

float vexaTransformer::SagCurve::gain(float env, float thresholdDb) noexcept
{
    const float m = std::max(env, 0.00001f); // the stored envelope is not floored
    if (!solid)
        return threshold > m ? 1.0f : std::pow(m / thresholdAt(thresholdDb), e);
    constexpr float h = kKnee / 2.0f;
    if (m <= threshold - h)
        return 1.0f;
    // Equals 1 + c (m + h - t)^2, which meets the flat part at t - h and the line at t + h in both
    // value and slope. At the default t = 0.168 the knee starts below zero, so even silence gets a
    // gain of about 0.985.
    if (m < threshold + h)
        return c * (m + h) * (m + h) + d * (m + h) + k0;
    // Limiting m to 1 stops the fall for louder signals, and the gain stays positive: about 0.47
    // at the default ratio and threshold.
    return (std::min(1.0f, m) - threshold) * e + 1.0f;
}

float vexaTransformer::SagCurve::thresholdAt(float thresholdDb) noexcept
{
    // The smoothed threshold settles, so the power is taken again only when it moves.
    if (!(thresholdDb == lastThresholdDb))
    {
        lastThresholdDb = thresholdDb;
        lastThreshold = std::pow(10.0f, thresholdDb / 20.0f);
    }
    return lastThreshold;
}

// Built once per block, so type, ratio and comparison threshold are fixed within it. A ratio of 1
// makes e and c zero, which gives a gain of 1 everywhere.
vexaTransformer::SagCurve vexaTransformer::sagCurve() const noexcept
{
    const float t = threshold;
    SagCurve curve;
    curve.solid = isSolidState(rectifierType);
    curve.threshold = t;
    curve.e = static_cast<float>(1.0 / sagRatio - 1.0);
    curve.c = (1.0f / sagRatio - 1.0f) / (2.0f * kKnee);
    curve.d = -2.0f * curve.c * t;
    curve.k0 = 1.0f - curve.c * t * t - t * curve.d;
    return curve;
}

// The smoothers, the envelope and both voicing filters in locals, in one pass: the output
// buffer may not alias them, so they stay in registers.
void vexaTransformer::processMono(float* y, int n) noexcept
{
    SagCurve curve = sagCurve();
    const float outTarget = outputTarget, inTarget = inputTarget, thresholdTarget = thresholdInDb;
    const float rise = attackCoeff, fall = releaseCoeff, level = rectifierLevel, makeupTarget = makeup;
    float out = outputSmoothed, in = inputSmoothed, tdb = thresholdDbSmoothed, env = envelope;
    float sag = currentSag;
    float mk = makeupSmoother.getState();
    const float mkCoeff = makeupSmoother.getB0();
    BiquadStep peak = transformerPeak.blockStep(), shelf = transformerShelf.blockStep();
    for (int i = 0; i < n; ++i)
    {
        out += (outTarget - out) * kSmooth;
        in += (inTarget - in) * kSmooth;
        tdb += (thresholdTarget - tdb) * kSmooth;
        mk = (makeupTarget - mk) * mkCoeff + mk;
        // The input gain comes before the detector and so changes the sag; output and make-up gain
        // come after it and do not.
        const float s = y[i] * in;
        const float a = std::fabs(s);
        // The decay runs on every sample, also during an attack, so a constant level settles a
        // little below itself: at about 95 % with the default times at 44.1 kHz.
        env -= fall * env;
        env = a > env ? env + rise * (a - env) : env; // no branch on the signal
        sag = curve.gain(env, tdb);
        // A tube rectifier also applies its fixed level, 1 or 0.707; for solid state it is left
        // out.
        const float v = curve.solid ? s * sag : s * level * sag;
        y[i] = shelf.tick(peak.tick(v * out * mk));
    }
    // The next block continues from these values; without writing them back, gains, envelope and
    // filters would jump at each block boundary.
    outputSmoothed = out;
    inputSmoothed = in;
    thresholdDbSmoothed = tdb;
    envelope = env;
    currentSag = sag;
    makeupSmoother.setSmoothState(mk);
    transformerPeak.keepBlockHistory(peak);
    transformerShelf.keepBlockHistory(shelf);
}
