/*
 * Runs two tube curves at a raised sample rate and works out the gains around them. Setters store
 * dB offsets by tube-stage setting, tube type and trim; recomputeGains() sums them into linear
 * targets, and smoothGains() moves the curves towards those targets. A derived class therefore
 * calls recomputeGains() after changing an offset, and smoothGains() before runTubeStages() in
 * each block. Rate set-up comes before the parameters, since some filters depend on the
 * oversampling factor.
 */
#include "ampkit/preamp/PreampBase.h"

#include "dsp/AudioUpDn.h"
#include "dsp/DcBlockSeries.h"
#include "dsp/FxFormat.h"

#include <cstring>

namespace
{
// Gain staging by tube-stage setting 1 .. 6, in dB: stage 1 input, stage 2 input, stage 1
// output, stage 2 output.
constexpr float kStageDb[6][4] = {
    {-15.0f, -3.0f, 0.0f, 24.0f}, {-3.0f, -3.0f, 0.0f, 16.0f}, {6.0f, 6.0f, 0.0f, 5.0f},
    {16.0f, 16.0f, 0.0f, 1.0f},   {24.0f, 24.0f, 0.0f, -2.0f}, {30.0f, 30.0f, 0.0f, -5.0f},
};

// The offsets depend on the position of the tube: entry 0 gets 3 dB more input and 3 dB less
// output as tube 2 than as tube 1.
struct TubeRow
{
    float input[2];  // dB, as tube 1 and as tube 2
    float output[2]; // dB, as tube 1 and as tube 2
    float lowCutRange;
};
// By curve entry 0 "12AX7", 1 "12AT7", 2 "12AU7".
constexpr TubeRow kTubes[3] = {
    {{0.0f, 3.0f}, {0.0f, -3.0f}, 145.0f},
    {{-3.0f, -3.0f}, {0.0f, 3.0f}, 245.0f},
    {{-6.0f, -6.0f}, {0.0f, 3.0f}, 345.0f},
};

// Gives a curve its starting shape from preset entry 0; smoothGains() later replaces the pre-gain
// passed here.
void set12AX7(AudioNonLinearCurve& curve, float preGain)
{
    const float* v = AudioNonLinearCurve::poly4Presets[0].values;
    curve.setPoly4Bias(preGain, 1.0f, 0.1f, -0.61768f, 0.83328f, v[0], v[1], v[2], v[3], v[4]);
}
} // namespace

// start() is left to the derived constructor, because virtual calls made from here would not reach
// the derived class's overrides.
PreampBase::PreampBase(std::span<const FxParameterSpec> specs, float smoothing,
                       const AmpKnobTables::Grid& grid)
    : AmpModuleFx(specs), knob(grid)
{
    set12AX7(curve1, 12.589254f);
    set12AX7(curve2, 5.011872f);
    for (FiltOnePole& s : smoothers)
        s.setSmoothCoeff(smoothing);
}

// The first pass at 0 sets the tube types that a value of 0.5 (no code) leaves in place.
void PreampBase::start(bool defaults)
{
    setUpRate();
    setAll(0.0f);
    setAll(0.5f);
    if (defaults)
        setDefaults();
}

void PreampBase::onSampleRateChanged()
{
    // This resets the DC blockers and the high-cut pair to fixed cut-offs, so the stored
    // parameters must be applied afterwards to restore the user's settings.
    setUpRate();
    reapplyParameters();
}

void PreampBase::setUpRate()
{
    upFilter.setUpSampleFactor(2);
    downFilter.setUpSampleFactor(2);
    // 32 and 22.05 kHz run the 2x table too; an unknown rate keeps factor 2 without a table.
    factor = upFilter.getFactor() > 0 ? upFilter.getFactor() : 2;
    dc1.DCBlockSetFc(30.0f);
    dc3.DCBlockSetFc(30.0f);
    // dc2 runs on oversampled data, so its frequency is divided by the factor: at factor 2, 15 Hz
    // here acts as 30 Hz.
    dc2.DCBlockSetFc(30.0f / static_cast<float>(factor));
    brightUp.setHS(3.5f, 3184.0f, 2.0f);
    brightDown.setHS(-3.5f, 3184.0f, 2.0f);
    // Integer division, exact at factor 2: 1154 Hz here and 1275 Hz for the second section.
    highCut1.setLP(0.0f, static_cast<float>(2308 / factor), 0.7f);
    highCut2.setLP(0.0f, static_cast<float>(2550 / factor), 0.7f);
    knob.onSampleRateChanged();
    setMemberFilters();
}

void PreampBase::setTubeStage(int setting) noexcept
{
    // Out-of-range settings are clamped, so 0 uses the first row and 9 the last; tubeStage()
    // reports the clamped value.
    stageSetting = setting < 1 ? 1 : (setting > 6 ? 6 : setting);
    std::memcpy(stageDb, kStageDb[stageSetting - 1], sizeof(stageDb));
}

void PreampBase::setTube(int stage, int entry) noexcept
{
    // An entry outside 0..2 keeps the previous tube with its offsets and range.
    if (entry < 0 || entry > 2)
        return;
    const int s = stage == 0 ? 0 : 1;
    tubeEntries[s] = entry;
    (s == 0 ? curve1 : curve2).poly4SetCurve(entry);
    // tubeDb holds an input and output pair per tube, so s = 1 fills elements 2 and 3. Gains and
    // DC blockers are not updated here; the caller does that.
    tubeDb[2 * s] = kTubes[entry].input[s];
    tubeDb[2 * s + 1] = kTubes[entry].output[s];
    if (s == 1)
        lowCutRange = kTubes[entry].lowCutRange;
}

void PreampBase::setBiasKnob(float v) noexcept
{
    // Maps 0, 0.5 and 1 to -0.15, 0.1 and 0.35.
    bias = static_cast<float>((static_cast<double>(v) - 0.5) * 0.5 + 0.1);
    for (AudioNonLinearCurve* c : {&curve1, &curve2})
    {
        c->poly4UpdateDCtoTargetBias(bias);
        c->setBias(bias);
    }
}

void PreampBase::recomputeGains() noexcept
{
    // tubeDb is ordered by tube, but stageDb and targets put both inputs first. With entry 0 in
    // both stages, setting 3 and no trims, the targets are 6, 9, 0 and 2 dB before conversion.
    const double t1in = tubeDb[0], t1out = tubeDb[1], t2in = tubeDb[2], t2out = tubeDb[3];
    targets[0] = dbToGain(t1in + stageDb[0] + trimDb[0]);
    targets[1] = dbToGain(t2in + stageDb[1] + trimDb[1]);
    targets[2] = dbToGain(t1out + stageDb[2]);
    targets[3] = dbToGain(t2out + stageDb[3] + extraOutputDb);
}

void PreampBase::setLowCut(float v) noexcept
{
    const float hz = lowCutHz(v);
    dc1.DCBlockSetFc(hz);
    dc2.DCBlockSetFc(static_cast<float>(static_cast<double>(hz) / factor));
}

int PreampBase::fiveStageSetting(float v) noexcept
{
    // In double, 0.3f, 0.4f and 0.6f lie just above their limits and give 2, 3 and 4, but 0.7f
    // lies just below and still gives 4. Setting 6 is never returned.
    const double d = v;
    if (d < 0.3)
        return 1;
    if (d < 0.4)
        return 2;
    if (d < 0.6)
        return 3;
    return d < 0.7 ? 4 : 5;
}

std::wstring PreampBase::tubeText(int stage) const
{
    const char* name = AudioNonLinearCurve::poly4Presets[tubeEntry(stage)].name;
    return L"Tube Type: " + std::wstring(name, name + std::strlen(name));
}

std::wstring PreampBase::tubeStageText(int setting)
{
    return wstringWithFormat(L"Tube Stage: %d", setting);
}

std::wstring PreampBase::onOffText(const wchar_t* name, bool on)
{
    return std::wstring(name) + (on ? L" On" : L" Off");
}

void PreampBase::smoothGains() noexcept
{
    // Each call is one glide step whatever the block length, so calling it twice in a block would
    // double the glide speed.
    float g[4];
    for (int i = 0; i < 4; ++i)
        g[i] = smoothers[i].processSmooth(targets[i]);
    curve1.setPreGain(g[0]);
    curve1.setPostGain(g[2]);
    curve2.setPreGain(g[1]);
    curve2.setPostGain(g[3]);
}

void PreampBase::runTubeStages(float* y, unsigned n, bool highCut, const AudioNonLinearCurve* secondStage,
                               std::span<FiltBiQuad* const> before,
                               std::span<FiltBiQuad* const> after) noexcept
{
    DcBlockSeries::runThenBlock(before, dc1, y, n);
    const auto stage = [&](float* x, unsigned k) noexcept
    {
        upFilter.vDSP_firProcess(x, x, k);
        curve1.vDSP_poly4BiasProcess(x, x, k);
        FiltBiQuad* const cuts[] = {&highCut1, &highCut2};
        // Removes the offset left by the biased first curve before it can shift the working point
        // of the second. Without the high cut, the span of sections is empty.
        DcBlockSeries::run(dc2, 1.0f, std::span(cuts).first(highCut ? 2 : 0), x, k);
        if (secondStage != nullptr)
            secondStage->vDSP_rationalProcess(x, x, k);
        else
            curve2.vDSP_poly4BiasProcess(x, x, k);
    };
    const auto down = [this](const float* x, unsigned k, float* out) noexcept
    { downFilter.vDSP_firDecimate(x, out, k, static_cast<unsigned>(factor)); };
    AudioUpDn::runPieces(y, n, static_cast<unsigned>(factor), stage, down);
    DcBlockSeries::run(dc3, 1.0f, after, y, n);
}
