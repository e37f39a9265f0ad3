/*
 * Runs an amp chain whose stages, order and settings come from a spec kept in the object. The
 * constructor sets the parts that configure() does not touch again, configure() sets the rest for
 * the current sample rate, and applyKnob() routes a knob by its role to a gain knob, the tone
 * stack, the master or the switch. For audio, processChannel() walks the stage list and hands one
 * buffer to runStage(), which works in place, so a stage reads what the one before it wrote. The
 * output gain comes last.
 */
#include "fx/amps/CleanAmp.h"

#include "dsp/AudioUpDn.h"
#include "platform/VectorDSP.h"

CleanAmp::CleanAmp(const CleanAmpSpec& s)
    : FixedAmpModel(s.knobs, false), bassKnob(indexOf(AmpRole::Bass)), middleKnob(indexOf(AmpRole::Middle)),
      trebleKnob(indexOf(AmpRole::Treble)), spec(s)
{
    // A spec that lists the Preamp or Presence stage must give that stage's table: runStage() uses
    // these optionals without a test.
    if (spec.preampTable)
        preamp.emplace();
    if (spec.presenceTable)
        presence.emplace();
    master.setType(spec.masterType);
    pushPullStage.set(spec.powerTube.pre, spec.powerTube.bias);
    if (spec.tubes == CleanTubes::SingleEnded)
    {
        quartic.set(spec.preampTube.pre, spec.preampTube.bias);
        const float* v = AmpPushPull::kTube;
        power.setRationalBias(spec.powerTube.pre, 1.0f, spec.powerTube.bias, v[5], v[6], v[0], v[1], v[2],
                              v[3], v[4]);
        // The curve gives f(bias) at silence, a constant the outer DC blocker would only remove
        // over its time constant: taken off here, silence in gives silence out from the start.
        const float zero = 0.0f;
        float atZero = 0.0f;
        power.vDSP_rationalBiasProcess(&zero, &atZero, 1);
        powerOffset = -atZero;
    }
}

// Runs before the knobs are applied again on a rate change, so the new knob tables are in place
// when setKnob() is called.
void CleanAmp::configure()
{
    const float fs = LibCommon::sampleRate;
    if (spec.antiAlias)
    {
        aliasUp.setUpSampleFactor(2);
        aliasDown.setUpSampleFactor(2);
    }
    // Read back from the up filter, with 2 as the fallback, so the factor cannot be 0.
    factor = aliasUp.getFactor() > 0 ? aliasUp.getFactor() : 2;
    onFilter.configure(spec.switched.on);
    offFilter.configure(spec.switched.off);
    tones.setType(spec.toneStackType);
    sag.setPowerSupplyHardKnee(spec.sag.attack, spec.sag.release, spec.sag.threshold, spec.sag.ratio);
    for (size_t i = 0; i < CleanAmpSpec::kMaxFilters; ++i)
    {
        post[i].configure(spec.post[i]);
        input[i].configure(spec.input[i]);
    }
    // A fixed pole puts the blocker's corner at a higher frequency in Hz as the sample rate rises.
    if (spec.dcPole > 0.0f)
    {
        innerDc.DCBlockSet(spec.dcPole);
        outerDc.DCBlockSet(spec.dcPole);
    }
    else
    {
        inputDc.DCBlockSetFc(20.0f);
        outerDc.DCBlockSetFc(spec.outerDcHz);
    }
    cab.setType(static_cast<unsigned>(spec.cabEntry));
    cab.setFirLength(cabTapsAt(fs));
    // An outputGain32 of 0 means the model has none, and the common gain then holds at 32 kHz too.
    gain = fs == 32000.0f && spec.outputGain32 > 0.0f ? spec.outputGain32 : spec.outputGain;
    if (preamp)
    {
        spec.preampTable->at(fs, preampRows);
        preamp->setKnobData(&preampRows);
    }
    if (presence)
    {
        spec.presenceTable->at(fs, presenceRows);
        presence->setKnobData(&presenceRows);
    }
}

// The model's own 32 kHz count wins even over scaling. Without one, 512 taps at 32 kHz stay 512
// when unscaled and become 371 when scaled.
int CleanAmp::cabTapsAt(float fs) const noexcept
{
    if (fs == 32000.0f && spec.cabTaps32 > 0)
        return spec.cabTaps32;
    if (!spec.cabTapsScaled && fs <= 44100.0f)
        return spec.cabTaps;
    // In single precision and truncated: 256, 371, 512, 557, 1024 and 1114 taps for 512.
    return static_cast<int>(fs * static_cast<float>(spec.cabTaps) / 44100.0f);
}

void CleanAmp::applyKnob(int index, float v)
{
    switch (role(index))
    {
    case AmpRole::PreampVol:
        if (preamp)
            preamp->setKnob(v);
        break;
    case AmpRole::Presence:
        if (presence)
            presence->setKnob(v);
        break;
    case AmpRole::Master:
        master.setKnob(v);
        break;
    case AmpRole::Bass:
    case AmpRole::Middle:
    case AmpRole::Treble:
        // The tone stack takes its three values together, so a change of one knob sends all three.
        applyTone(index, v);
        break;
    case AmpRole::GainSwitch:
    case AmpRole::Bright:
    case AmpRole::Lead:
    case AmpRole::Freq:
    case AmpRole::PresenceSwitch:
    case AmpRole::Channel:
        applySwitch(index, v);
        break;
    case AmpRole::Model: // no clean model decodes a knob of its own
        break;
    }
}

// Taking v for the changed knob makes the result independent of whether the stored value is
// already updated. Bass moved to 0.8 on a model without a middle knob gives 0.8, 0.5 and the
// stored treble.
float CleanAmp::toneInput(int k, int index, float v) const noexcept
{
    if (k < 0)
        return 0.5f;
    return k == index ? v : knob(k);
}

void CleanAmp::applyTone(int index, float v)
{
    setToneKnobs(toneInput(bassKnob, index, v), toneInput(middleKnob, index, v),
                 toneInput(trebleKnob, index, v));
}

const AmpFilter* CleanAmp::switchedFilter() const noexcept
{
    const AmpFilter& f = on ? onFilter : offFilter;
    return f.spec().kind == AmpFilterSpec::Kind::None ? nullptr : &f;
}

void CleanAmp::processChannel(float* x, unsigned n) noexcept
{
    // End is the enum's zero value, so the entries a spec leaves out of its order stop the loop; a
    // completely filled list stops at the array's end.
    for (CleanStage s : spec.order)
    {
        if (s == CleanStage::End)
            break;
        runStage(s, x, n);
    }
    if (gain != 1.0f)
        vDSP_vsmul(x, 1, &gain, x, 1, n);
}

// A stage has one set of state, so listing it twice would run the same filter memory twice per
// block.
void CleanAmp::runStage(CleanStage stage, float* x, unsigned n) noexcept
{
    switch (stage)
    {
    case CleanStage::InputDc:
        inputDc.DCBlockProcess(x, x, n);
        break;
    case CleanStage::Input:
        AmpFilter::runSeries(input, x, n);
        break;
    case CleanStage::Switched:
        runSwitched(x, n);
        break;
    case CleanStage::Preamp:
        preamp->process(x, x, n);
        break;
    case CleanStage::ToneStack:
        tones.process(x, x, n);
        break;
    case CleanStage::Presence:
        presence->process(x, x, n);
        break;
    case CleanStage::Tubes:
        runTubes(x, n);
        break;
    case CleanStage::OuterDc:
        outerDc.DCBlockProcess(x, x, n);
        break;
    case CleanStage::Master:
        master.process(x, x, n);
        break;
    case CleanStage::Sag:
        sag.processHardKnee(x, x, n);
        break;
    case CleanStage::Post:
        AmpFilter::runSeries(post, x, n);
        break;
    case CleanStage::Cabinet:
        cab.vDSP_firProcess(x, x, n);
        break;
    case CleanStage::End:
        break;
    }
}

// Only the chosen filter is fed. The other keeps the memory it had when the switch moved and
// resumes from there.
void CleanAmp::runSwitched(float* x, unsigned n) noexcept
{
    if (!on)
    {
        offFilter.process(x, n);
        return;
    }
    if (spec.switched.onGain != 1.0f)
        vDSP_vsmul(x, 1, &spec.switched.onGain, x, 1, n);
    onFilter.process(x, n);
}

void CleanAmp::runTubes(float* x, unsigned n) noexcept
{
    if (!spec.antiAlias)
    {
        runPowerStage(x, n);
        return;
    }
    // The up filter has to smooth the raised-rate signal before the curves see it. The harmonics
    // the curves add are then filtered in the decimation, before samples are dropped, or they
    // would fold back into the audible band.
    const auto stage = [this](float* w, unsigned m) noexcept
    {
        aliasUp.vDSP_firProcess(w, w, m);
        runPowerStage(w, m);
    };
    const auto down = [this](const float* w, unsigned m, float* out) noexcept
    { aliasDown.vDSP_firDecimate(w, out, m, static_cast<unsigned>(factor)); };
    AudioUpDn::runPieces(x, n, static_cast<unsigned>(factor), stage, down);
}

void CleanAmp::runPowerStage(float* w, unsigned m) noexcept
{
    // Push-pull needs no offset here, as its two halves cancel at silence.
    if (spec.tubes == CleanTubes::PushPull)
    {
        pushPullStage.process(w, m);
        return;
    }
    quartic.process(w, m);
    // Removes the DC the first tube's asymmetric curve produces, which would otherwise shift the
    // operating point of the power tube away from its set bias.
    innerDc.DCBlockProcess(w, w, m);
    power.vDSP_rationalBiasVector(w, w, m);
    vDSP_vsadd(w, 1, &powerOffset, w, 1, m);
}
