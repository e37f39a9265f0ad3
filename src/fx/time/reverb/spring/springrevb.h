#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "fx/time/reverb/revmodel.h"
#include "fx/time/reverb/spring/sprAllPassKelto.h"

#include <array>
#include <vector>

// The 30 dispersion sections of the spring loop as (b0, b1, b2, a1, a2) = (c2, c1, 1, c1, c2).
extern const std::array<std::array<double, 5>, 30> APBiQuadFenderRev12;

// Spring tank engine, owned and driven by the spring reverbs (no registry identifier, no power
// fades of its own). The mono sum feeds a spring path (fixed input filters, a delay loop whose
// feedback passes a dispersion chain; at half rate from 88199 Hz) and a comb reverb; their
// mix passes two shelves and a tone filter and is added, scaled by the wet level, to each
// channel's own input. 21 parameters, 0..1.
class springrevb : public FxCommon
{
public:
    static constexpr int kNumSections = 30;
    static constexpr int kLineLength = 8820; // 0.2 s at 44.1 kHz, at every rate
    static constexpr int kNumFixedFilters = 4;
    // Frames per call handled in one pass; longer calls run in pieces of this length.
    static constexpr int kMaxFrames = 8192;
    // The loop's feedback of each run of this many samples (at the processing rate) is the
    // previous run's loop output, whatever the host's block length.
    static constexpr int kLoopFrames = 128;

    springrevb();

    // Mono, or channels 0 and 1 summed; writes outputs 0 and 1 (channels from 2 pass through).
    void process(const IFxCommon::ProcessParam& p) noexcept override;
    void capability(FxCapability& c) override { c = AllChannels; }
    std::wstring getParameterText(int index) override;

    // Empties the loop and the reverb (filters, sections and the loop feedback carry on).
    void clear() noexcept;
    // clear() and also every filter's, section's and the loop feedback's memory.
    void clearAll() noexcept;
    // Empties the loop and the reverb, gives the reverb its lengths for the new rate and
    // designs the shelves and the tone filter again.
    void onSampleRateChanged() override;
    void setRevmodelCoefExchange(bool exchange) noexcept;

    int loopDelay() const noexcept { return m_iDelay; }
    bool halvedRate() const noexcept { return LibCommon::sampleRate >= 88199.0f; }
    const sprAllPassKelto& section(int k) const noexcept { return m_sections[k]; }
    FiltBiQuad& fixedFilter(int k) noexcept { return m_filters[k]; }

protected:
    void applyParameter(int index, float value) noexcept override;

private:
    void processPiece(float** in, float** out, int channels, int n) noexcept;
    // Spring path over m samples of E at the processing rate.
    void springLoop(int m) noexcept;
    // The feedback of the next run: the last run's loop output through the dispersion chain.
    void nextFeedback() noexcept;
    // The mono input into E at the processing rate; its sample count.
    int springInput(int n) noexcept;
    // E back at the full rate into C, each half-rate sample held for two frames.
    void springOutput(int n) noexcept;
    void designShelf(int group) noexcept;
    void designTone() noexcept;
    void loadSections() noexcept;

    float m_fSpringLevel = 1.0f;
    float m_fReverbLevel = 1.0f;
    float m_fFeedback = 0.6f;
    int m_iDelay = 0;
    int m_iHighPass = 0;
    float m_fWet = 0.0f;
    float m_fToneFreq = 1000.0f;
    // Low gain, high gain (linear) and frequency (Hz) of output shelf 1, output shelf 2 and
    // the reverb shelf.
    double m_shelf[9] = {1.0, 1.0, 100.0, 1.0, 1.0, 3000.0, 1.0, 1.0, 3000.0};
    FiltBiQuad m_filters[kNumFixedFilters];
    FiltBiQuad m_tone;
    FiltBiQuad m_outShelf1;
    FiltBiQuad m_outShelf2;
    FiltBiQuad m_reverbShelf;
    sprAllPassKelto m_sections[kNumSections];
    std::vector<double> m_line;
    int m_iWritePos = 0;
    int m_iReadPos = 0;
    revmodel m_reverb;
    // Scratch of kMaxFrames: mono input, then reverb output (A/D), mix (C), spring signal at the
    // processing rate (E), loop feedback (F) and the previous loop output (G).
    std::vector<float> m_mono, m_mix, m_spring, m_feedbackBlock, m_loopOut;
    int m_iLoopPos = kLoopFrames; // position in the current run of the loop
    int m_iPhase = 0;             // at half rate: 1 on the frame that feeds the spring path
    float m_fHeld = 0.0f;         // last spring sample at half rate
};
