#pragma once

#include "dsp/FxCommon.h"

#include <initializer_list>
#include <utility>

// Base of the drive effects: up to four parameters stored by index, applied when set and again
// after a rate change, one channel per instance. reset() keeps every state, as the models do.
class DriveFx : public FxCommon
{
public:
    // Values equal to the stored one are applied again or ignored, per model; indices outside
    // 0..count-1 and non-finite values change nothing.
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    int getNumParameters() override { return m_iCount; }
    // Redoes the rate set-up, then applies every stored value again in index order.
    void onSampleRateChanged() override;

protected:
    enum class Repeats
    {
        Apply,
        Ignore
    };
    static constexpr int kMaxParameters = 4;

    DriveFx(int count, Repeats repeats) noexcept;

    // The constructor's last step: the rate set-up, then the defaults through setParameter in
    // the order given. Called by the most derived class that overrides the hooks.
    void start(std::initializer_list<std::pair<int, float>> defaults);

    // Filters, FIR and knob tables for LibCommon::sampleRate; not the audio thread.
    virtual void prepareRate() = 0;
    virtual void applyParameter(int index, float value) = 0;
    // One block of channel 0; out may equal in.
    virtual void render(const float* in, float* out, unsigned n) noexcept = 0;

    void processBlock(const IFxCommon::ProcessParam& p) noexcept final;

private:
    float m_fParameters[kMaxParameters] = {};
    int m_iCount;
    Repeats m_repeats;
};
