#pragma once

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/BlockChunks.h"
#include "dsp/DelayBPM.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "dsp/FxCommon.h"
#include "dsp/pitch/PitchShifter.h"
#include "fx/drive/vexadelay/PedalDelayPieces.h"

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

// "VPDelay.DelayI", the delay engine of the pedal line: seven characters on one effect
// (0 "Digital", 1 "Analog", 2 "Reverse", 3 "Stereo", 4 "Pingpong", 5 "Tape", 6 "Multi-tap"),
// a cosine LFO on the delay time, tempo sync of both main times, pitch-shifted dry in
// "Reverse" and four tape heads. One instance for one or two channels. Every line holds
// MAX_DELAY_SEC at the current rate (sized at construction and at a rate change); longer
// requests are limited to the line less two samples.
class FxVexaPedalDelayI : public FxCommon
{
public:
    static constexpr double MAX_DELAY_SEC = 6.01;
    static constexpr int kPiece = static_cast<int>(BlockChunks::kFrames);
    static constexpr int kHeads = 4;

    // One tape head: its own line, smoothed delay with wow and LFO.
    class TapeDelayLine
    {
    public:
        void resize(int length);
        void clear() noexcept;
        float tick(float x, float depth, float rate, float fs) noexcept;

        float smoothedDelay = 0.0f;
        float targetDelay = 0.0f;
        float wow = 0.0f;
        float lastOutput = 0.0f;
        float feedback = 0.0f;

    private:
        int write = 0;
        std::vector<float> line;
        PedalDelayPieces::Lfo lfo;
    };

    FxVexaPedalDelayI();
    // With the two pitch shifters given (tests put spies here).
    FxVexaPedalDelayI(std::unique_ptr<PitchShifter> left, std::unique_ptr<PitchShifter> right);

    int getNumParameters() override { return 32; }
    std::wstring getParameterText(int index) override;
    void reset() override;
    void onSampleRateChanged() override;
    void onBpmChanged() override;
    void capability(FxCapability& c) override { c = AllChannels; }

    // Nearest integer to 6 x value, -1 outside 0..6.
    static int characterOf(float value) noexcept;
    static bool isSynced(float value) noexcept { return value <= 0.5f; }

    int character() const noexcept { return m_character; }
    int lineLength() const noexcept { return m_lineLength; }
    double delayTime(int which) const noexcept { return m_delay[which]; }
    float panLeft() const noexcept { return m_panLeft; }
    float panRight() const noexcept { return m_panRight; }
    float headTime(int head) const noexcept { return m_headTime[static_cast<size_t>(head)]; }
    // Bit k set: head k + 1 runs in "Tape".
    unsigned selectedHeads() const noexcept { return m_selected; }
    float depth() const noexcept { return m_depth; }
    float rate() const noexcept { return m_rate; }
    const TapeDelayLine& head(int k) const noexcept { return m_heads[static_cast<size_t>(k)]; }
    const FiltBiQuad& digitalShelf(int channel) const noexcept { return m_shelf[channel]; }
    const FiltOnePole& feedbackLowPass(int channel) const noexcept { return m_feedbackLowPass[channel]; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    struct Channels
    {
        const float* in[2];
        float* out[2];
        int count;
        int n;
    };

    void sizeLines();
    void setUpShifters();
    void designFilters() noexcept;
    void applyDelayTime(int which, float value) noexcept;
    double delayFor(int which, float value) const noexcept;
    void drawWow() noexcept;

    // The wet gains of line pair 1: mix 1 and the pan (the pan only with two channels).
    struct WetGains
    {
        float left;
        float right;
    };

    void processPiece(Channels& c) noexcept;
    WetGains wetGains(const Channels& c) const noexcept;
    void runSingleLine(Channels& c, bool analog) noexcept;
    void runReverse(Channels& c) noexcept;
    bool reverseIsSteady(int rampLength) const noexcept;
    void runReverseSteady(Channels& c, WetGains g, int rampLength) noexcept;
    void runReverseGliding(Channels& c, WetGains g, int rampLength) noexcept;
    int runReverseStretch(Channels& c, WetGains g, int from, int count) noexcept;
    void writeReverse(const Channels& c, int i) noexcept;
    void startFade(int rampLength) noexcept;
    void readReverse(Channels& c, WetGains g, int i) noexcept;
    float reverseRead(const std::vector<float>& line) const noexcept;
    void stepReverse() noexcept;
    void runStereo(Channels& c, bool pingPong) noexcept;
    void runTape(Channels& c, bool multiTap) noexcept;
    void runFilters(Channels& c) noexcept;

    std::unique_ptr<PitchShifter> m_shifter[2];
    int m_lineLength = 0;
    // Line pair 1 (left, right) with its write index and reverse read pointer; line pair 2.
    std::vector<float> m_line1[2];
    int m_write1 = 0;
    int m_reverse = 0;
    std::vector<float> m_line2[2];
    int m_write2[2] = {0, 0};
    std::array<TapeDelayLine, kHeads> m_heads;
    float m_headOut[kHeads][kPiece] = {};
    float m_work[kPiece] = {};
    float m_input[2][kPiece] = {};
    float m_shifted[2][kPiece] = {};
    float m_reversed[2][kPiece] = {}; // a stretch of the reverse read, in the order it is read

    int m_character = 0;
    bool m_synced = false;
    double m_delay[2] = {0.0, 0.0};    // samples, limited to the line
    double m_smoothed[2] = {0.0, 0.0}; // samples
    float m_wet[2] = {0.0f, 0.0f};     // left, right (A, B)
    float m_feedback[2] = {0.6f, 0.6f};
    float m_mix[2] = {1.0f, 1.0f};
    float m_panLeft = 1.0f;
    float m_panRight = 1.0f;
    float m_rate = 0.1f;  // Hz
    float m_depth = 0.0f; // samples
    PedalDelayPieces::Lfo m_lfo;
    DelayBPM m_bpm[2];
    // Reverse crossfade: fade-out index, fade-in index, new read pointer.
    int m_fadeOut = -1;
    int m_fadeIn = 0;
    int m_fadeRead = 0;
    float m_fadeShape = 0.0f;

    FiltBiQuad m_shelf[2];
    FiltBiQuad m_analog[2][4];
    FiltOnePole m_feedbackLowPass[2];
    AudioNonLinearCurve m_saturator;

    std::array<float, kHeads> m_headTime{};
    unsigned m_selected = 7;
    bool m_tapOn[kHeads] = {true, true, true, true};
    float m_wowLow = 0.0f;
    float m_wowHigh = 0.0f;
    float m_wowOffset = 0.0f;
    std::minstd_rand m_random{1};
};
