#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "dsp/pitch/PitchShifter.h"
#include "fx/modulation/ModulationBlock.h"
#include "fx/modulation/OctaveDetune.h"
#include "fx/modulation/VoiceLowPasses.h"

#include <array>
#include <memory>
#include <string>

// "KELTO.POG2PolyOctaver": four shifter voices at -2, -1, +1 and +2 octaves with the dry
// signal, first channel only, plus a slow-attack swell, a low-pass for each voice and the dry,
// and a chorus-like detune line carrying the upper voices. The mode says how much of it the dry
// shares: 0 none, 1 the swell, 2 also the low-pass, 3 also the detune line. A voice at level 0
// is neither fed nor drained, and starts from a cleared shifter when raised; positions a voice
// has not returned are silent. Parameters: 0 dry, 1..4 voice levels, 5 mode, 6 filter Q,
// 7 swell time, 8 filter cutoff, 9 detune depth.
class fxPOG2PolyOctaver final : public FxCommon
{
public:
    static constexpr int kVoices = 4;

    fxPOG2PolyOctaver();
    // The voices in the order -2, -1, +1, +2 octaves.
    explicit fxPOG2PolyOctaver(std::array<std::unique_ptr<PitchShifter>, kVoices> shifters);

    // Windows of 50/25/10 ms for the new rate (the voices' buffers grown there), a cleared
    // detune line, and the rate-dependent parameters again.
    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    // Keeps the voices, filters and detune line, unless a non-finite block has passed.
    void reset() override;

    int mode() const noexcept { return modeIndex; }
    float filterQ() const noexcept { return q; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    // Both channels' instances in one pass, each with the output it gives alone.
    bool hasTwinPath() const noexcept override { return true; }
    void processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                          const IFxCommon::ProcessParam& theirs) noexcept override;

private:
    static constexpr int kPiece = ModulationBlock::kPiece;
    using Buffer = std::array<float, kPiece>;

    void designLowPasses(float cutoffKnob) noexcept;
    void setSwellTime(float v) noexcept;
    void swell(int n) noexcept;
    void runVoices(int n) noexcept;
    void lowPassVoices(int n) noexcept;
    void lowPassVoices(fxPOG2PolyOctaver& twin, int n) noexcept;
    void handBackLowPassState() noexcept;
    // A piece is front() (the swell and the shifters), the voice low-passes, then back() (the
    // dry, the detune line and the sum).
    void front(const float* x, int n) noexcept;
    void back(const float* x, float* y, int n) noexcept;
    void piece(const float* x, float* y, int n) noexcept;
    void finishBlock(const IFxCommon::ProcessParam& p) noexcept;
    void clearState() noexcept;

    std::array<std::unique_ptr<PitchShifter>, kVoices> voices;
    std::array<float, kVoices> voiceLevel{};
    std::array<bool, kVoices> clearPending{};
    float dryLevel = 0.0f;
    int modeIndex = 0;
    float q = 0.7f;
    std::array<FiltBiQuad, kVoices> voiceLowPass;
    avx2::VoiceLowPassLanes fusedLowPass; // voiceLowPass's state while the fused form runs
    FiltBiQuad dryLowPass;

    // Envelope follower (10 and 20 ms at 44.1 kHz, not rescaled) and swell gain.
    float envelope = 0.0f;
    float swellGain = 0.0f;
    float swellRise = 0.0f;
    bool swellOn = false;

    OctaveDetune detune;
    bool detuneHeard = false;

    OutputGuard guard;
    Buffer dry{}, detuned{};
    std::array<Buffer, kVoices> voiceOut{};
};
