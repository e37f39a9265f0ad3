#pragma once

#include "ampkit/cabinet/ProcessFIR.h"
#include "ampkit/cabinet/ToneControl.h"
#include "ampkit/tonematching/FreqResponseDiff.h"
#include "ampkit/tonematching/ProcessBiQuad.h"
#include "dsp/AutoBuffer.h"
#include "dsp/FxCommon.h"

#include <memory>

// "vexa.toneMatching": learns the spectrum of the user's sound (source) and of a reference
// (target), designs a minimum-phase correction filter of 2048 taps from their ratio and applies
// it with a three-band tone control to both channels. Driven by command codes in parameter 0
// (code = integer part of 1000 v). The module analyses its own input: while a target-learning
// command is in force the host block hands it the enclosing group's input there instead.
// Parameters: 0 command, 1 and 2 stored flags, 3 input gain while learning the target, 4 match
// amount, 5 output gain, 6 low shelf, 7 presence, 8 high shelf.
class ToneMatching : public FxCommon
{
public:
    static constexpr int kNumParameters = 9;
    static constexpr int kFilterBytes = FreqResponseDiff::kFilterTaps * static_cast<int>(sizeof(float));

    enum State
    {
        LearningSource = 0,
        LearningTarget = 1,
        TargetPaused = 2,
        Calculated = 3,
        Applying = 4,
        Idle = 5,
    };

    ToneMatching();
    ~ToneMatching() override;

    void onSampleRateChanged() override;
    // Silences the filters; learned spectra and the filter stay.
    void reset() override;
    void capability(FxCapability& c) override { c = AllChannels; }
    // Ids 0 source, 1 target, 2 difference: 2048 floats in dB; bufferSize at least 8192 bytes.
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    // Id 0: the 2048-float filter, 8192 bytes.
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;
    int getBinaryDataSize(int dataId) override;
    bool setBinaryData(int dataId, void* buffer, int bufferSize) override;

    int state() const noexcept { return m_iState; }
    bool filterReady() const noexcept { return m_bFilterReady; }
    bool sourceLearned() const noexcept { return m_bSourceLearned; }
    bool targetLearned() const noexcept { return m_bTargetLearned; }
    const float* filter() const noexcept { return m_filter; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void command(int code);
    void calculate();
    void apply();
    void passThrough(const IFxCommon::ProcessParam& p, int channels, float gain) noexcept;
    void analyse(const IFxCommon::ProcessParam& p, int channels) noexcept;
    void match(int channel, const float* in, float* out, int n) noexcept;

    int m_iState = LearningSource;
    int m_iCode = 0;
    ProcessFIR m_fir[2];          // left, right
    ProcessBiQuad m_biquad[2][4]; // per channel: low shelf, peak 1, peak 2, high peak (not in the path)
    std::unique_ptr<FreqResponseDiff> m_learner;
    bool m_bFilterReady = false;
    bool m_bSourceLearned = false;
    bool m_bTargetLearned = false;
    bool m_bSourceStarted = false; // a learn-source command has been obeyed
    float m_lowShelfB[3] = {}, m_lowShelfA[3] = {};
    float m_peak1B[3] = {}, m_peak1A[3] = {};
    float m_peak2B[3] = {}, m_peak2A[3] = {};
    float m_filter[FreqResponseDiff::kFilterTaps] = {};
    float m_highPeakB[3] = {}, m_highPeakA[3] = {};
    bool m_bFlag1 = false;
    bool m_bFlag2 = false;
    ToneControl m_tone[2];
    float m_fInputGain = 1.0f;
    float m_fMatchAmount = 1.0f;
    float m_fOutputGain = 1.0f;
};
