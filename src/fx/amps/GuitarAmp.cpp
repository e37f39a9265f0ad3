/*
 * Builds and runs a guitar amp chain from a record of constants that the object copies and its
 * switches then edit. The constructor creates the optional blocks, configure() sets up the chain
 * for the current rate, and applyKnob() sends each knob to its block by role. Switch helpers write
 * to the copy as well as to the live block, so a later configure() keeps their choice. Audio
 * passes through the listed stages in place, with the tube pair run at the oversampled rate.
 */
#include "fx/amps/GuitarAmp.h"

#include "dsp/AudioUpDn.h"
#include "platform/VectorDSP.h"

#include <cmath>

namespace
{
// A knob with the Middle role wins over toneMiddleKnob; if both are -1, the tone stack gets the
// fixed toneMiddle.
int middleKnobOf(int middleRole, const GuitarAmpSpec& spec)
{
    return middleRole >= 0 ? middleRole : spec.toneMiddleKnob;
}
} // namespace

GuitarAmp::GuitarAmp(const GuitarAmpSpec& s)
    : FixedAmpModel(s.knobs, s.applyUnchanged), spec(s), bassKnob(indexOf(AmpRole::Bass)),
      middleKnob(middleKnobOf(indexOf(AmpRole::Middle), s)), trebleKnob(indexOf(AmpRole::Treble))
{
    // Exactly one of preamp and preampGain exists for the life of the object, so applyKnob() and
    // runStage() test preamp alone.
    if (spec.preampTable)
        preamp.emplace();
    else
        preampGain.emplace().setType(spec.preampTaperType);
    // runStage() uses presence and sag without a test, so each must exist whenever the order lists
    // its stage.
    if (spec.runs(AmpStage::Presence))
        presence.emplace();
    if (spec.runs(AmpStage::Sag))
        sag.emplace();
    master.setType(spec.masterType);
    setTubes(spec.tubeA, spec.tubeB);
}

void GuitarAmp::configure()
{
    const float fs = LibCommon::sampleRate;
    aliasUp.setUpSampleFactor(2);
    aliasDown.setUpSampleFactor(2);
    // The fallback keeps factor positive, as it divides a corner frequency below and sets the
    // decimation.
    factor = aliasUp.getFactor() > 0 ? aliasUp.getFactor() : 2;
    selectToneStack();
    if (sag)
        sag->setPowerSupplyHardKnee(spec.sag.attack, spec.sag.release, spec.sag.threshold, spec.sag.ratio);
    for (int i = 0; i < GuitarAmpSpec::kMaxFilters; ++i)
    {
        post[static_cast<size_t>(i)].configure(spec.post[static_cast<size_t>(i)]);
        input[static_cast<size_t>(i)].configure(spec.input[static_cast<size_t>(i)]);
    }
    // The inner stages run at factor x fs: their filters are designed for fc / factor.
    if (spec.innerDcPole > 0.0f)
        innerDc.DCBlockSet(spec.innerDcPole);
    else
        innerDc.DCBlockSetFc(spec.innerDcHz / static_cast<float>(factor));
    interStages[0].configure(spec.interStage, factor);
    interStages[1].configure(spec.interStage2, factor);
    if (spec.outerDcPole > 0.0f)
        outerDc.DCBlockSet(spec.outerDcPole);
    else
        outerDc.DCBlockSetFc(spec.outerDcHz);
    cab.setType(static_cast<unsigned>(spec.cabEntry));
    cab.setFirLength(cabTapsAt(fs));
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
    // Comes last, so the model's own set-up finds the factor and the shared blocks ready.
    configureModel();
}

void GuitarAmp::selectToneStack() noexcept
{
    tones.setType(spec.toneStackType);
    const TonestackDatabase* db = tonestackDatabaseFor(LibCommon::sampleRate);
    // The stack is bypassed only if a database exists for this rate and lacks the type's table;
    // with no database at all the stage still runs.
    toneFlat = spec.flatToneWithoutTable && db != nullptr && db->entries[tones.getType()].table == nullptr;
}

int GuitarAmp::cabTapsAt(float fs) const noexcept
{
    // The cast truncates: 512 taps at 96000 Hz come to 1114.56 and give 1114, where the rounding
    // at the end of this method gives 1115.
    if (spec.cabTapsScaled)
        return static_cast<int>(fs * static_cast<float>(spec.cabTaps) / 44100.0f);
    if (fs == 32000.0f && spec.cabTaps32 > 0)
        return spec.cabTaps32;
    // Lower rates keep the full count, so 512 taps at 32 kHz span 16 ms instead of 11.6 ms unless
    // cabTaps32 replaces them.
    if (fs <= 44100.0f)
        return spec.cabTaps;
    return static_cast<int>(std::lround(static_cast<double>(spec.cabTaps) * fs / 44100.0));
}

void GuitarAmp::applyKnob(int index, float v)
{
    switch (role(index))
    {
    case AmpRole::Presence:
        if (presence)
            presence->setKnob(v);
        break;
    case AmpRole::Bass:
    case AmpRole::Middle:
    case AmpRole::Treble:
        applyToneKnobs(index, v);
        break;
    case AmpRole::Master:
        master.setKnob(v);
        break;
    case AmpRole::PreampVol:
        if (preamp)
            preamp->setKnob(v);
        else
            preampGain->setKnob(v);
        break;
    case AmpRole::GainSwitch:
    case AmpRole::Bright:
    case AmpRole::Lead:
    case AmpRole::Freq:
    case AmpRole::PresenceSwitch:
    case AmpRole::Channel:
        applySwitch(role(index), isUpper(index, v));
        break;
    case AmpRole::Model:
        applyModelKnob(index, v);
        break;
    }
}

void GuitarAmp::applyToneKnobs(int index, float v) noexcept
{
    // The tone stack takes its three knobs at once: the one being set at its new value.
    const auto toneKnob = [this, index, v](int k)
    {
        // indexOf() returns -1 for an absent role, which must not be used to read the store.
        if (k < 0)
            return spec.toneMiddle;
        return k == index ? v : knob(k);
    };
    tones.setKnobs(toneKnob(bassKnob), toneKnob(middleKnob), toneKnob(trebleKnob));
}

void GuitarAmp::setToneStackType(int type) noexcept
{
    spec.toneStackType = type;
    selectToneStack();
    // Index -1 matches no knob, so all three positions come from the store and the 0.0f is not
    // used.
    applyToneKnobs(-1, 0.0f);
}

void GuitarAmp::setTubes(AmpTube a, AmpTube b) noexcept
{
    spec.tubeA = a;
    spec.tubeB = b;
    tubeA.set(a.pre, a.bias, a.curve, a.post);
    tubeB.set(b.pre, b.bias, b.curve, b.post);
}

void GuitarAmp::setInputFilter(int slot, const AmpFilterSpec& filter) noexcept
{
    // The slot is not checked and must lie in 0 .. kMaxFilters - 1.
    spec.input[static_cast<size_t>(slot)] = filter;
    input[static_cast<size_t>(slot)].configure(filter);
}

void GuitarAmp::setInterStage(const AmpFilterSpec& filter, int slot) noexcept
{
    (slot == 0 ? spec.interStage : spec.interStage2) = filter;
    // This filter runs between the tubes, at factor times the base rate, so its design needs the
    // factor.
    interStages[slot == 0 ? 0 : 1].configure(filter, factor);
}

void GuitarAmp::runInterStageFilters(float* w, unsigned m) noexcept
{
    AmpFilter::runSeries(interStages, w, m);
}

void GuitarAmp::setPreampTable(const AmpKnobTableDef& table) noexcept
{
    // Stored before the test, but a model built with a Taper keeps using it, since preamp is
    // created in the constructor alone.
    spec.preampTable = &table;
    if (!preamp)
        return;
    table.at(LibCommon::sampleRate, preampRows);
    preamp->setKnobData(&preampRows);
    // Applies the stored position to the new rows; a model that calls this needs a knob with the
    // PreampVol role.
    preamp->setKnob(knob(indexOf(AmpRole::PreampVol)));
}

void GuitarAmp::setPresencePosition(float position) noexcept
{
    if (presence)
        presence->setKnob(position);
}

void GuitarAmp::processChannel(float* x, unsigned n) noexcept
{
    // Unlisted entries of the order are zero, which is End, so a list of 10 stages stops at the
    // eleventh entry.
    for (AmpStage s : spec.order)
    {
        if (s == AmpStage::End)
            break;
        runStage(s, x, n);
    }
    if (spec.outputGain != 1.0f)
        vDSP_vsmul(x, 1, &spec.outputGain, x, 1, n);
}

void GuitarAmp::runStage(AmpStage stage, float* x, unsigned n) noexcept
{
    switch (stage)
    {
    case AmpStage::Input:
        AmpFilter::runSeries(input, x, n);
        break;
    case AmpStage::Preamp:
        if (preamp)
            preamp->process(x, x, n);
        else
            preampGain->process(x, x, n);
        break;
    case AmpStage::Model:
        runModelStage(x, n);
        break;
    case AmpStage::Tubes:
        runTubes(x, n);
        break;
    case AmpStage::OuterDc:
        outerDc.DCBlockProcess(x, x, n);
        break;
    case AmpStage::Boost:
        vDSP_vsmul(x, 1, &spec.boost, x, 1, n);
        break;
    case AmpStage::ToneStack:
        if (!toneFlat)
            tones.process(x, x, n);
        break;
    case AmpStage::Presence:
        presence->process(x, x, n);
        break;
    case AmpStage::Master:
        master.process(x, x, n);
        break;
    case AmpStage::Sag:
        sag->processHardKnee(x, x, n);
        break;
    case AmpStage::Post:
        AmpFilter::runSeries(post, x, n);
        break;
    case AmpStage::Cabinet:
        cab.vDSP_firProcess(x, x, n);
        break;
    case AmpStage::End:
        break;
    }
}

void GuitarAmp::runTubes(float* x, unsigned n) noexcept
{
    const auto stage = [this](float* w, unsigned m) noexcept
    {
        // Filtering comes before tube A, because a nonlinear curve would turn leftover images into
        // new tones that no later filter could separate.
        aliasUp.vDSP_firProcess(w, w, m);
        tubeA.process(w, m);
        // Removes the offset that tube A's bias and curve can leave, which would otherwise shift
        // the working point of tube B.
        innerDc.DCBlockProcess(w, w, m);
        runInterStage(w, m);
        tubeB.process(w, m);
    };
    const auto down = [this](const float* w, unsigned m, float* out) noexcept
    { aliasDown.vDSP_firDecimate(w, out, m, static_cast<unsigned>(factor)); };
    AudioUpDn::runPieces(x, n, static_cast<unsigned>(factor), stage, down);
}
