#pragma once

#include "ampkit/common/AmpModuleFx.h"
#include "ampkit/common/TabledGainKnob.h"
#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltAliasing.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "dsp/Taper.h"

#include <string>

// What the four configurable power amps share: master volume and presence knob, then at twice
// the sample rate a quartic phase-inverter tube and one power tube (single-ended) or two in
// push-pull (driven with opposite polarities and subtracted), then the topology's output
// factor, a presence voicing shelf and two resonance peaks whose gains glide once per block.
class PowerampBase : public AmpModuleFx
{
public:
    // Rows of the topology table.
    enum Topology
    {
        SingleEnded,
        SplitLoad,
        PushPull,
        SolidState,
    };

    // Filters and the presence table of the new rate, then every parameter again.
    void onSampleRateChanged() override;

    const GainKnob& presenceKnob() const noexcept { return presence.gainKnob(); }
    int powerEntry() const noexcept { return powerCurveEntry; }
    int phaseInverterEntry() const noexcept { return piEntry; }
    bool runsPushPull() const noexcept { return pushPull; }
    float outputFactor() const noexcept { return topologyFactor; }
    Topology topology() const noexcept { return topologyRow; }
    // Targets (dB) of the low (92 Hz) and high (4000 Hz) resonance peaks.
    float lowPeakTargetDb() const noexcept { return lowPeakDb + lowResDb; }
    float highPeakTargetDb() const noexcept { return highPeakDb + highResDb; }
    const FiltBiQuad& lowPeak() const noexcept { return lowResonance; }
    const FiltBiQuad& highPeak() const noexcept { return highResonance; }
    bool voicingRuns() const noexcept { return voicingOn; }

protected:
    // fixedPhaseInverter: the phase inverter keeps pre-gain 1 (vexaPowerampGlassy).
    PowerampBase(std::span<const FxParameterSpec> specs, bool fixedPhaseInverter);

    // Construction once the member is built: rate set-up with every parameter at 0, output
    // factor 1, every parameter at 0.5.
    void start();
    // The filters and the presence table of the current rate, without the parameters.
    void setUpRate();

    void setTopology(Topology settings, bool pushPullPath) noexcept;
    // Row 0 .. 3 of the power-tube table; any other row (no code, -1) selects row 3.
    void setPowerTube(int row) noexcept;
    // Preamp tube entry 0 .. 2 for the phase inverter; -1 changes nothing.
    void setPhaseInverterTube(int entry) noexcept;
    // Parameter 0..1 to the bias of both power curves.
    void setPowerBias(float v) noexcept;
    // Curve gains from the topology, tube offsets, trims and drives; applied at once.
    void recomputeGains() noexcept;

    std::wstring topologyText(Topology settings, bool pushPullPath) const;
    std::wstring powerTubeText() const;
    std::wstring phaseInverterText() const;
    static std::wstring voicingText(bool modern);
    static std::wstring resonanceModeText(bool push);

    // Audio thread.
    void processMono(float* y, int n) noexcept final;

    Taper master;
    TabledGainKnob presence{AmpKnobTables::presnBogner};
    float piTrimDb = 0.0f;
    float powerTrimDb = 0.0f;
    float inputDriveDb = 0.0f;  // into both power tubes
    float outputDriveDb = 0.0f; // after both power tubes
    float lowResDb = 0.0f;
    float highResDb = 0.0f;
    bool voicingOn = false;

private:
    // One piece of the oversampled stage (at most AudioUpDn::kMaxFactor x BlockChunks::kFrames
    // samples), in place.
    void runPowerTubes(float* a, unsigned up) noexcept;
    // The first DC blocker, the master glide and the presence bands in one pass, in place.
    void runFront(float* y, unsigned n) noexcept;

    AudioNonLinearCurve piCurve, curveA, curveB;
    FiltAliasing upFilter, downFilter;
    FiltOnePole dc1, dc2, dc3;
    int factor = 2;
    bool fixedPiGain;
    bool pushPull = true;
    Topology topologyRow = PushPull;
    float piOffsetDb = 0.0f, powerOffsetDb = 0.0f, topologyFactor = 1.0f;
    int powerCurveEntry = 0;
    int piEntry = 0;
    float tubeInputDb = 0.0f, tubeOutputDb = 0.0f, lowPeakDb = 0.0f, highPeakDb = 0.0f;
    FiltBiQuad lowResonance, highResonance, voicing;
};
