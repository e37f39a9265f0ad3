/*
 * Runs a mono block through an optional high-pass, a fixed low shelf, two parallel gain knobs
 * mixed equally, and the tube stages, where a diode curve can replace the second tube. Depth and
 * mid-scoop filters follow if switched on. Parameters tune the filters even while these are off,
 * and processMono() reads the stored switches in each block.
 */
#include "ampkit/preamp/vexaPreampCrunch.h"

#include "dsp/BlockChunks.h"
#include "dsp/Taper.h"
#include "platform/VectorDSP.h"

namespace
{
constexpr auto kParameters = uniformParameters<17>({0.5f});
} // namespace

vexaPreampCrunch::vexaPreampCrunch() : PreampBase(kParameters, 0.1f, AmpKnobTables::gainNormal)
{
    // The diode is set up before start(), whose parameter passes set its pre-gain through
    // parameter 11.
    diode.setRational(1.0f, 1.0f, 0.0f, 0.25f, -0.070738554f, 0.0011872788f, 0.2602066f, -0.0825595f);
    start(false);
}

void vexaPreampCrunch::setMemberFilters()
{
    // Reached through setUpRate(), both at construction and on a rate change, so the treble knob
    // has its new tables before parameter 3 is applied again.
    fixedLowShelf.setLS(-7.5f, 150.0f, 4.0f);
    trebelKnob.onSampleRateChanged();
}

void vexaPreampCrunch::applyParameter(int index, float v)
{
    switch (index)
    {
    case 1:
        // Runs from 50 to 200 Hz, with 125 Hz at 0.5.
        highPass.setHP(0.0f, 150.0f * v + 50.0f, 1.0f);
        break;
    case 3:
        trebelKnob.setKnob(v);
        break;
    case 4:
        knob.setKnob(v);
        break;
    case 5:
    case 6: // tube 2 also stores a low-cut range, which this member does not use
        setTube(index - 5, thresholdCode(v));
        recomputeGains();
        break;
    case 7:
        setTubeStage(fiveStageSetting(v));
        recomputeGains();
        break;
    case 8:
        trimDb[0] = trimDb[1] = static_cast<float>(12.0 * v - 6.0);
        recomputeGains();
        break;
    case 11: // about -15 to -9 dB
        diode.setPreGain(dbToGain(6.0f * audioTaper(v) - 15.0f));
        break;
    case 12:
        setBiasKnob(v);
        break;
    case 14:
        // Runs from -15 to 15 dB; 0.5 is flat, so the filter then changes nothing even when
        // switched on.
        depth.setLS(30.0f * v - 15.0f, 150.0f, 4.0f);
        break;
    case 16:
        midScoop.setPK(30.0f * v - 15.0f, 700.0f, 1.0f);
        break;
    default: // switches and kept values: stored only
        break;
    }
}

std::wstring vexaPreampCrunch::parameterText(int index)
{
    const float v = param(index);
    switch (index)
    {
    case 0:
        return onOffText(L"High Pass", v > 0.5f);
    case 1:
        return formatText(L"%1.2fHz", 150.0f * v + 50.0f);
    case 2:
        return onOffText(L"", v > 0.5f);
    case 3:
    case 4:
        return formatText(L"%1.1f", 10.0f * v + 1.0f);
    case 5:
    case 6:
        return tubeText(index - 5);
    case 7:
        return tubeStageText(fiveStageSetting(v));
    case 10: // the diode runs from 0.5 on, its default
        return onOffText(L"Diode", diodeOn());
    case 13: // the depth and scoop filters run for any value but 0
        return onOffText(L"Depth", v != 0.0f);
    case 15:
        return onOffText(L"Mid Scoop", v != 0.0f);
    case 14:
    case 16:
        return formatText(L"%1.2fdB", 30.0f * v - 15.0f);
    default:
        return formatText(L"%1.1f", 10.0f * v);
    }
}

// y = (knob(y) + trebelKnob(y)) / 2; both knobs glide once per block.
void vexaPreampCrunch::mixKnobs(float* y, unsigned n) noexcept
{
    // An empty block returns before the glide, so it does not advance the knobs.
    if (n == 0)
        return;
    // Both knobs glide here and not inside the pieces, or a long block would take several glide
    // steps.
    trebelKnob.glide();
    knob.glide();
    // Scratch space for one piece, so no piece may exceed kFrames samples.
    float treble[BlockChunks::kFrames];
    const auto piece = [&](unsigned done, unsigned m) noexcept
    {
        float* x = y + done;
        // The treble path must come first, since the other knob then overwrites its own input.
        trebelKnob.processBands(x, treble, m);
        knob.processBands(x, x, m);
        const float half = 0.5f;
        vDSP_vadd(x, 1, treble, 1, x, 1, m);
        vDSP_vsmul(x, 1, &half, x, 1, m);
    };
    BlockChunks::forEach(n, piece);
}

void vexaPreampCrunch::processMono(float* y, int n) noexcept
{
    const auto len = static_cast<unsigned>(n);
    smoothGains();
    // This switch needs a value above 0.5, whereas the depth and scoop switches are already on at
    // any value but 0.
    if (param(0) > 0.5f)
        highPass.vDSP_process(y, y, len);
    fixedLowShelf.vDSP_process(y, y, len);
    mixKnobs(y, len);
    FiltBiQuad* after[2];
    size_t count = 0;
    if (param(13) != 0.0f)
        after[count++] = &depth;
    if (param(15) != 0.0f)
        after[count++] = &midScoop;
    // With the diode in place, curve 2 is skipped and its tube type and gains have no effect,
    // though smoothGains() keeps them gliding. The high-cut pair is not used here.
    runTubeStages(y, len, false, diodeOn() ? &diode : nullptr, {}, std::span(after, count));
}
