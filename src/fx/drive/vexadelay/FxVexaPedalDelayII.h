#pragma once

#include "dsp/FiltOnePole.h"
#include "dsp/FxCommon.h"

#include <array>
#include <string>

// "VPDelay.DelayII": six double-precision echo lines feeding each other (weighted by GainE),
// a bit reducer, a compressor (40.1 ms attack, 575 ms release), a dry/wet or mix stage and an
// output low-pass then high-pass. One instance per channel. Parameters: 0 high-pass, 1 low-pass,
// 2 bit depth, 3 input gain, 4 echo level, 5 threshold, 6 ratio, 7 mix, 8 mode, 9 output gain.
class FxVexaPedalDelayII : public FxCommon
{
public:
    static constexpr int kLines = 6;
    static constexpr int kNominalLength = 2048; // the line length at rates up to 44.1 kHz
    static constexpr int kMaxLength = 4096;     // room for the longest line up to 174 kHz
    static const float GainE[kLines];

    FxVexaPedalDelayII();

    int getNumParameters() override { return 10; }
    std::wstring getParameterText(int index) override;
    void reset() override;
    void onSampleRateChanged() override;

    // int(k x fs / 44100) of the 44.1 kHz length k, k x fs in single precision.
    static int scaledLength(int line, float rate) noexcept;
    static float ratioFor(float value) noexcept;
    // 24 - B significant bits remain.
    static float reduceBits(float y, int bits) noexcept;

    int delayLength(int line) const noexcept { return m_length[static_cast<size_t>(line)]; }
    int lineLength() const noexcept { return m_lineLength; }
    int bitDepth() const noexcept { return m_bits; }
    float ratio() const noexcept { return m_compressor.ratio; }
    float attackCoefficient() const noexcept { return m_compressor.attack; }
    float releaseCoefficient() const noexcept { return m_compressor.release; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    struct Line
    {
        std::array<double, kMaxLength> samples{};
        int write = 0;
        int read = 0;
    };

    // The settings and state of the compressor, copied into a local for a block's loop.
    struct Compressor
    {
        float threshold = -50.0f;
        float thresholdGain = 0.0f; // a little below the threshold, linear
        float ratio = 1.0f;
        float attack = 0.0f;
        float release = 0.0f;
        float smoothedGain = 0.0f;
        float smoothedThreshold = 0.0f;
        float envelope = 0.0f;

        // y reduced by the envelope of x.
        template <bool glides> float apply(float y, float x) noexcept;
        bool steady() const noexcept;
    };

    // Frames a block is worked in, for the per-frame buffers.
    static constexpr int kPiece = 256;

    void computeRateTerms() noexcept;
    void processPiece(const float* in, float* out, int n) noexcept;
    // The per-frame stages after the lines, the output filters included.
    template <bool glides>
    void finishPiece(const float* x, const double* a, const double* s, float* out, int n) noexcept;
    // Line k over n frames: each frame's read, then a + s / 2 written; s gains GainE[k] x read.
    void runLine(int k, const double* a, double* s, int n) noexcept;

    std::array<Line, kLines> m_lines{};
    std::array<int, kLines> m_length{};
    int m_lineLength = kNominalLength;
    float m_inputGain = 1.0f;
    float m_echoLevel = 0.0f;
    int m_bits = 11;
    float m_mix = 0.0f;
    bool m_mixMode = false; // "Mix"; else "Dry/Wet"
    float m_outputGain = 1.0f;
    Compressor m_compressor;
    FiltOnePole m_lowPass;
    FiltOnePole m_highPass;
};
