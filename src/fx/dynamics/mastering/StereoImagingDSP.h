#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"

// The stereo imager's signal work on channels 0 and 1: a mid/side weighting (encoded with
// 0.707, decoded without it, so neutral width passes each channel at 1.414), an optional fold
// of the low band or of everything to mono, panning, phase inversion, a channel swap and a
// gain per channel. Setters on control threads (some trace to standard output); the
// processing on the audio thread, in and out possibly the same buffers, any block length.
class StereoImagingDSP
{
public:
    void SetGain(float left, float right);
    void SetPan(float left, float right);
    void SetPhaseInversion(bool left, bool right);
    void SetMonoStereo(bool mono);
    void SetStereoWidth(float w);
    void SetFlipChannel(bool flip) noexcept { m_bFlip = flip; }
    // Hz; 0 switches the mono-low stage off. Clears the crossover states.
    void SetMonoFilterFreq(float hz) noexcept;
    // The crossovers designed again for the library's current rate, at the same frequency.
    void redesignForRate() noexcept { SetMonoFilterFreq(m_fCrossover); }

    void Process(float** in, float** out, int n) noexcept;
    void ProcessStereoImaging(float** in, float** out, int n) noexcept;
    void ProcessPanning(float** in, float** out, int n) const noexcept;
    void ProcessPhaseInversion(float** io, int n) const noexcept;
    void ProcessChannelFlip(float** in, float** out, int n) const noexcept;
    void ProcessGain(float** io, int n) const noexcept;
    void ClearBuf() noexcept;

    float sideGain() const noexcept { return m_fSideGain; }
    float midGain() const noexcept { return m_fMidGain; }
    float crossoverHz() const noexcept { return m_fCrossover; }
    float leftPan() const noexcept { return m_fLeftPan; }
    float rightPan() const noexcept { return m_fRightPan; }

private:
    void imagePiece(const float* inL, const float* inR, float* outL, float* outR, unsigned n) noexcept;

    float m_fLeftGain = 1.0f;
    float m_fRightGain = 1.0f;
    float m_fLeftPan = -1.0f;
    float m_fRightPan = 1.0f;
    bool m_bLeftInvert = false;
    bool m_bRightInvert = false;
    float m_fSideGain = 0.0f;
    bool m_bFlip = false;
    bool m_bMono = false;
    float m_fMidGain = 1.0f;
    FiltBiQuad m_leftCrossover;
    FiltBiQuad m_rightCrossover;
    float m_lowL[BlockChunks::kFrames] = {};
    float m_lowR[BlockChunks::kFrames] = {};
    float m_workL[BlockChunks::kFrames] = {};
    float m_workR[BlockChunks::kFrames] = {};
    float m_fCrossover = 0.0f; // Hz
};
