/*
 * Turns topology, tube, bias and trim settings into curve gains and peak targets, and runs the
 * amplifier's audio path with them. The setters store decibel offsets, which reach the curves when
 * recomputeGains adds them up. Audio runs through the front pass, the oversampled tube stage in
 * pieces, and the final shaping at the base rate. A rate change sets up the filters first and then
 * applies the parameters again.
 */
#include "ampkit/poweramp/PowerampBase.h"

#include "dsp/AudioUpDn.h"
#include "dsp/DcBlockSeries.h"
#include "platform/VectorDSP.h"

#include <cstring>

namespace
{
// setTopology indexes these rows directly with the Topology enum, so both must keep the same
// order.
struct TopologyRow
{
    float piDb, powerDb, outputFactor;
    const wchar_t* name;
};
constexpr TopologyRow kTopologies[4] = {
    {-3.0f, 14.0f, 0.8f, L"Single Ended"},
    {-5.0f, 12.0f, 1.0f, L"Split Load"},
    {-3.0f, 14.0f, 0.4f, L"Push Pull"},
    {1.0f, 1.0f, 1.0f, L"Solid State"},
};

// The decibel values are offsets: the first two go into the curve gains, the peak values into the
// resonance targets.
struct PowerTubeRow
{
    int entry; // power-tube preset of AudioNonLinearCurve
    float inputDb, outputDb, lowPeakDb, highPeakDb;
};
// Codes 0, 0.001, 0.002, then any other value.
constexpr PowerTubeRow kPowerTubes[4] = {
    {2, 0.0f, 0.0f, 0.0f, 0.0f},
    {3, 3.0f, -3.0f, 0.0f, -3.0f},
    {1, 3.0f, 0.0f, 3.0f, 3.0f},
    {0, 3.0f, 0.0f, 0.0f, 3.0f},
};

std::wstring tubeName(const char* name)
{
    // Widens the name one char at a time, which suits plain ASCII names.
    return L"Tube Type: " + std::wstring(name, name + std::strlen(name));
}
} // namespace

PowerampBase::PowerampBase(std::span<const FxParameterSpec> specs, bool fixedPhaseInverter)
    : AmpModuleFx(specs), fixedPiGain(fixedPhaseInverter)
{
    const float* inverter = AudioNonLinearCurve::poly4Presets[0].values;
    piCurve.setPoly4Bias(1.0f, 1.0f, 0.12328f, -0.61768f, 0.83328f, inverter[0], inverter[1], inverter[2],
                         inverter[3], inverter[4]);
    const float* p = AudioNonLinearCurve::rationalPresets[1].values;
    for (AudioNonLinearCurve* c : {&curveA, &curveB})
        c->setRationalBias(31.622776f, 1.0f, 0.205f, -0.60028f, 1.0f, p[0], p[1], p[2], p[3], p[4]);
}

// The first pass at 0 sets the tube entries that a value of 0.5 (no code) leaves in place.
void PowerampBase::start()
{
    setUpRate();
    setAll(0.0f);
    // Drops the output factor that the pass at 0 may have chosen; it stays 1 unless the pass at
    // 0.5 selects a topology.
    topologyFactor = 1.0f;
    setAll(0.5f);
}

void PowerampBase::onSampleRateChanged()
{
    // The new presence table reaches the knob's gains at its next setKnob, so the rate set-up must
    // come before the parameters.
    setUpRate();
    reapplyParameters();
}

void PowerampBase::setUpRate()
{
    upFilter.setUpSampleFactor(2);
    downFilter.setUpSampleFactor(2);
    // 32 and 22.05 kHz run the 2x table too; an unknown rate keeps factor 2 without a table.
    factor = upFilter.getFactor() > 0 ? upFilter.getFactor() : 2;
    presence.onSampleRateChanged();
    voicing.setHS(-5.25f, 2270.0f, 2.0f);
    dc1.DCBlockSetFc(20.0f);
    dc3.DCBlockSetFc(20.0f);
    // This blocker runs on oversampled audio but is designed at the base rate, so its cut-off is
    // divided: 20 / 2 = 10 Hz here acts as 20 Hz at twice the rate. The factor must be known by
    // now.
    dc2.DCBlockSetFc(20.0f / static_cast<float>(factor));
    lowResonance.setFixPK(92.0f, 1.0f);
    highResonance.setFixPK(4000.0f, 0.5f);
}

// The output factor and signal path are used directly by later processing, but the two decibel
// offsets need a recomputeGains call to reach the curves.
void PowerampBase::setTopology(Topology settings, bool pushPullPath) noexcept
{
    topologyRow = settings;
    const TopologyRow& row = kTopologies[settings];
    piOffsetDb = row.piDb;
    powerOffsetDb = row.powerDb;
    topologyFactor = row.outputFactor;
    pushPull = pushPullPath;
}

void PowerampBase::setPowerTube(int row) noexcept
{
    const PowerTubeRow& r = kPowerTubes[row < 0 || row > 3 ? 3 : row];
    // The entry is kept for powerTubeText, while both curves switch at once and stay matched for
    // push-pull. The input and output offsets wait for recomputeGains.
    powerCurveEntry = r.entry;
    curveA.rationalSetCurve(r.entry);
    curveB.rationalSetCurve(r.entry);
    tubeInputDb = r.inputDb;
    tubeOutputDb = r.outputDb;
    lowPeakDb = r.lowPeakDb;
    highPeakDb = r.highPeakDb;
}

void PowerampBase::setPhaseInverterTube(int entry) noexcept
{
    if (entry < 0 || entry > 2)
        return;
    piEntry = entry;
    piCurve.poly4SetCurve(entry);
}

void PowerampBase::setPowerBias(float v) noexcept
{
    // Maps 0 to -0.15, 0.5 to 0.1 and 1 to 0.35.
    const auto b = static_cast<float>((static_cast<double>(v) - 0.5) * 0.5 + 0.1);
    curveA.setBias(b);
    curveB.setBias(b);
}

void PowerampBase::recomputeGains() noexcept
{
    if (!fixedPiGain)
        piCurve.setPreGain(dbToGain(static_cast<double>(piOffsetDb) + piTrimDb));
    // Offsets add in decibels before the conversion: split load (12) with tube row 1 (3) and no
    // trim or drive gives 15 dB, a gain of about 5.62.
    const float pre = dbToGain(static_cast<double>(tubeInputDb) + powerOffsetDb + powerTrimDb + inputDriveDb);
    const float post = dbToGain(static_cast<double>(tubeOutputDb) + outputDriveDb);
    for (AudioNonLinearCurve* c : {&curveA, &curveB})
    {
        c->setPreGain(pre);
        c->setPostGain(post);
    }
}

// Split-load settings run on either path, so their text names the path as well.
std::wstring PowerampBase::topologyText(Topology settings, bool pushPullPath) const
{
    std::wstring text = std::wstring(L"Topology: ") + kTopologies[settings].name;
    if (settings == SplitLoad)
        text += pushPullPath ? L" (Push Pull)" : L" (Single Ended)";
    return text;
}

std::wstring PowerampBase::powerTubeText() const
{
    return tubeName(AudioNonLinearCurve::rationalPresets[powerCurveEntry].name);
}

std::wstring PowerampBase::phaseInverterText() const
{
    return tubeName(AudioNonLinearCurve::poly4Presets[piEntry].name);
}

std::wstring PowerampBase::voicingText(bool modern)
{
    return modern ? L"Presence: Modern" : L"Presence: Vintage";
}

std::wstring PowerampBase::resonanceModeText(bool push)
{
    return push ? L"Resonate: Push" : L"Resonate: Normal";
}

void PowerampBase::runPowerTubes(float* a, unsigned up) noexcept
{
    if (!pushPull)
    {
        // The biased tube's output at zero input, taken off so that silence stays silent (dc3
        // removed it anyway, but as a thump). Push-pull cancels it by itself.
        const float zero = 0.0f;
        float rest = 0.0f;
        // Measured again for every piece with curveA's current settings, so the correction follows
        // changes of bias, gain and tube.
        curveA.vDSP_rationalBiasProcess(&zero, &rest, 1);
        rest = -rest;
        curveA.vDSP_rationalBiasVector(a, a, up);
        vDSP_vsadd(a, 1, &rest, a, 1, up);
        return;
    }
    float b[AudioUpDn::kMaxFactor * BlockChunks::kFrames];
    // The inverted copy must be made before curveA overwrites the input. With equal curves the
    // resting output cancels: if a tube gave x + 0.1, the difference would be (x + 0.1) - (-x +
    // 0.1) = 2x.
    vDSP_vneg(a, 1, b, 1, up);
    curveA.vDSP_rationalBiasVector(a, a, up);
    curveB.vDSP_rationalBiasVector(b, b, up);
    vDSP_vsub(b, 1, a, 1, a, 1, up); // a - b
}

void PowerampBase::runFront(float* y, unsigned n) noexcept
{
    // An empty block returns before the presence glide can advance.
    if (n == 0)
        return;
    presence.glide();
    // The loop works on local copies of the filter and glide states; the keep calls after it must
    // store them back, or the next block would resume from old states.
    FiltOnePole::DCBlockStep d = dc1.dcBlockStep();
    Taper::Glide m = master.glideStep();
    ThreeBand::Step b = presence.bandStep();
    for (unsigned i = 0; i < n; ++i)
        y[i] = b.tick(m.tick(d.tick(y[i])));
    dc1.keepDCBlock(d);
    master.keepGlide(m);
    presence.keepBands(b);
}

void PowerampBase::processMono(float* y, int n) noexcept
{
    const auto len = static_cast<unsigned>(n);
    runFront(y, len);
    // Here k counts oversampled samples. The blocker after the phase inverter removes its DC
    // offset, which would otherwise shift the bias point of the power tubes.
    const auto stage = [this](float* a, unsigned k) noexcept
    {
        upFilter.vDSP_firProcess(a, a, k);
        piCurve.vDSP_poly4BiasProcess(a, a, k);
        dc2.DCBlockProcess(a, a, k);
        runPowerTubes(a, k);
    };
    const auto down = [this](const float* a, unsigned k, float* out) noexcept
    { downFilter.vDSP_firDecimate(a, out, k, static_cast<unsigned>(factor)); };
    AudioUpDn::runPieces(y, len, static_cast<unsigned>(factor), stage, down);
    // The targets are read here once per block, so tube and resonance changes need no filter call
    // in the setters.
    lowResonance.setFixPKGain(lowPeakTargetDb());
    highResonance.setFixPKGain(highPeakTargetDb());
    // The voicing shelf must stay first: starting the span at element 1 skips it when voicing is
    // off and keeps both resonance peaks.
    FiltBiQuad* const shaping[] = {&voicing, &lowResonance, &highResonance};
    DcBlockSeries::run(dc3, topologyFactor, std::span(shaping).subspan(voicingOn ? 0 : 1), y, len);
}
