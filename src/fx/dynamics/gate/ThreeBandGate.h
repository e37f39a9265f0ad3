#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltOnePole.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/dynamics/gate/GatePair.h"

#include <span>

// The design the three-band noise gates share. The detector signal is split below 300 Hz,
// from 300 Hz to 1 kHz and above 1 kHz by one-pole low-passes; per band and per sample the
// band's gain glides towards 1 while its detector band is at or above the threshold, and
// towards the band's floor otherwise; the audio, split the same way, is summed with the gains.
// Mono: reads and writes channel 0. Blocks run in pieces of at most BlockChunks::kFrames
// through fixed scratch.
class ThreeBandGate : public FxCommon
{
public:
    // Keeps gains and filter states, unless a non-finite input has poisoned them.
    void reset() final;

    // Threshold law: audio taper x 0.0024 + 0.0001, linear (-80 dB at 0, -52 dB at 1).
    static float thresholdFor(float knob) noexcept;
    // Coefficient 1 - exp(-2 pi f / N) of a gain gliding at f Hz, N the rate truncated.
    static float speedCoeff(float hz) noexcept;

protected:
    enum Band
    {
        High,
        Mid,
        Low
    };
    struct BandState
    {
        float threshold = 0.0f;  // linear amplitude
        float openCoeff = 0.0f;  // glide towards 1
        float closeCoeff = 0.0f; // glide towards the floor
        float floor = 0.0f;
        float gain = 0.0f;
    };

    // The knobs (0..1), applied on every call, also to the value they hold; the gate's
    // constructor then applies the defaults in its own order.
    explicit ThreeBandGate(std::span<const FxParameterSpec> knobs) { defineParameters(knobs); }

    void applyParameter(int index, float value) noexcept override = 0;
    // Detector signal of the block: the gate's own input unless overridden.
    virtual const float* detectorInput(const IFxCommon::ProcessParam& p) const noexcept;
    // One piece: p holds channel 0 of the piece (n frames), key its detector signal. Default:
    // the one-pole audio split summed with the band gains.
    virtual void processPiece(const IFxCommon::ProcessParam& p, const float* key, unsigned n) noexcept;
    // Clears every filter state and gain after non-finite input.
    virtual void clearState() noexcept;

    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    // Both channels of a stereo pair in one pass (GatePair), for gates of the one-pole split.
    bool hasTwinPath() const noexcept override { return true; }
    void processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                          const IFxCommon::ProcessParam& theirs) noexcept override;

    // All three bands.
    void setThreshold(float linear) noexcept;
    // Opening speeds in Hz; also the closing speeds unless the gate sets its own.
    void setBandSpeeds(float highHz, float midHz, float lowHz) noexcept;
    // Gate speed knob: high 130x + 15 Hz, mid 70x + 7 Hz, low 20x + 2 Hz.
    void setGateSpeed(float knob) noexcept;
    // The band gains of a piece into gainBuffer, for a gate that mixes its own way.
    void detectAndGlide(const float* key, unsigned n) noexcept;
    // Detector and audio low-passes at 1 kHz and 300 Hz for the current rate.
    void designSplitFilters() noexcept;
    // out = (a - p) gH + ((p - q) gM + q gL) with the band gains; out may be a.
    void sumBands(const float* a, float* p, float* q, float* out, unsigned n) noexcept;

    float* gainBuffer(Band b) noexcept { return m_scratch[b]; }
    float* lowPass1kBuffer() noexcept { return m_scratch[3]; }
    float* lowPass300Buffer() noexcept { return m_scratch[4]; }

    float m_fThreshold = 0.0f; // linear
    FiltOnePole m_detect1k;
    FiltOnePole m_detect300;
    FiltOnePole m_audio1k;
    FiltOnePole m_audio300;
    BandState m_band[3];
    bool m_bOwnClosingSpeed = false;

private:
    // processPiece() over frames done .. done + n of the one-channel block p.
    void runPiece(const IFxCommon::ProcessParam& p, const float* key, unsigned done, unsigned n) noexcept;
    // The filters and glides of this gate for one piece of GatePair, and taken back after it.
    GateChannel channelOf(const float* key, const float* in, float* out) const noexcept;
    void keepChannel(const GateChannel& c) noexcept;
    void splitDetector(const float* key, unsigned n) noexcept;
    void followGates(unsigned n) noexcept;

    // High, mid and low detector bands (then their gains), then the audio low-passes.
    float m_scratch[5][BlockChunks::kFrames] = {};
    OutputGuard m_guard;
};
