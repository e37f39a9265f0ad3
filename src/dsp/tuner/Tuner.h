#pragma once

#include "dsp/tuner/ITuner.h"

#include <array>
#include <atomic>
#include <vector>

struct OpaqueFFTSetup;

// One note of the tuner's table: label 0..11 (index into Tuner::NOTE_LABEL), octave, Hz.
struct TunerNote
{
    int label;
    int octave;
    float frequency;
};

// Pitch detector: every 2048 input samples an 8192-point Hamming-windowed FFT of the decimated
// history (about 11.5 kHz), phase-vocoder refinement of the spectral peaks, the harmonic that
// best fits the 440 Hz equal-tempered grid, then the nearest note of the (tempered,
// transposed) note table. Buffers and the FFT setup are made on rate changes only; the analysis
// allocates nothing. Settings written on the message thread while the audio thread analyses
// are atomic.
class Tuner : public ITuner
{
public:
    static constexpr int numNotes = 84; // C0 .. B6
    static const std::array<TunerNote, numNotes> ORIGINAL_NOTE_TABLE;
    static constexpr const wchar_t* NOTE_LABEL[12] = {L"C",  L"C#", L"D",  L"D#", L"E",  L"F",
                                                      L"F#", L"G",  L"G#", L"A",  L"A#", L"B"};

    Tuner();
    ~Tuner() override;
    Tuner(const Tuner&) = delete;
    Tuner& operator=(const Tuner&) = delete;

    void setA4Freq(float hz) override;
    void setTemperament(int t) override;
    void setTransposition(int t) override;
    void setNiddleDamping(int) override {}
    // Rates below 5756 Hz (no decimation) and non-finite rates are refused: state stays.
    void setSampleRate(float hz) override;
    float cent() override { return cents; }
    float scale() override { return static_cast<float>(octave); }
    bool hasSignal() override { return !noSignal; }
    float freq() override { return frequency; }
    int note() override { return detectedNote; }
    void process(float* in, int frames) noexcept override;
    void process(float** in, float** out, int frames) noexcept override;
    void onSampleRateChanged() override;
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    std::wstring getParameterName(int index) override;
    std::wstring getParameterText(int index) override;
    int getNumParameters() override { return 1; }

    TunerNote noteAt(int index) const noexcept; // entry of NOTES, index 0 .. 83
    int getDecimation() const noexcept { return decimation; }
    float getDecimatedRate() const noexcept { return decimatedRate; }
    int samplesCollected() const noexcept { return fill; }

    static constexpr int fftLog2 = 13;
    static constexpr int fftSize = 8192;
    static constexpr int halfSize = 4096;
    static constexpr int bins = 3072; // examined
    static constexpr int hop = 2048;  // input samples per analysis

private:
    struct Peak
    {
        float frequency;
        float gridFrequency;
        int gridIndex;
    };
    struct LiveNote
    {
        std::atomic<int> label;
        std::atomic<int> octave;
        std::atomic<float> frequency;
    };

    static int decimationFor(float hz) noexcept;
    void collect(const float* in, int n) noexcept;
    void analyse() noexcept;
    void decimateIntoHistory() noexcept;
    void spectrum() noexcept;
    void refineFrequencies() noexcept;
    int findPeaks(float maxMagnitude, float minMagnitude) noexcept;
    float chooseHarmonic(int found, float grid) const noexcept;
    void detect(float hz) noexcept;

    float sampleRate = 0.0f;
    int fill = 0;
    int detectedNote; // the detected note's label index
    int octave;
    float frequency;
    float cents = 0.0f;
    int searchLow = 0;
    int searchHigh = 0;
    std::vector<float> inputBlock, analysis, window, scratch, splitReal, splitImag;
    std::vector<float> magnitude, previousPhase, phase, trueFrequency, slope, phaseDiff;
    int noteInOctave = 0;
    float centsCopy = 0.0f;
    int temperament = 0;
    bool noSignal = true; // until the first detection
    int decimation = 0;
    float decimatedRate = 0.0f;
    float reference = 440.0f; // grid of the harmonic choice
    std::array<Peak, 8> peaks{};
    float binHz = 0.0f;
    float phaseStep = 0.0f;
    std::atomic<float> threshold{0.003f};
    std::atomic<float> floor{0.05f};
    std::atomic<float> reserveThreshold{0.02f}; // kept, not used by the analysis
    OpaqueFFTSetup* fftSetup = nullptr;

    // Per instance, so that one tuner's settings never move another's.
    std::array<LiveNote, numNotes> NOTES;
    float MiddleScaleFreq[12];
};
