#pragma once

#include "dsp/AutoBuffer.h"
#include "dsp/FxParameters.h"
#include "dsp/IFxCommon.h"
#include "dsp/LibCommon.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

// Base of every effect: the parameter store, data defaults, tempo, and the click-free power
// switch (fade out, reset, fade in). Effects declare their parameters with defineParameters()
// and drive their state from applyParameter(); they implement processBlock(), which
// FxCommon::process runs between the power fades, passing the input through while bypassed.
class FxCommon : public LibCommon, public IFxCommon
{
public:
    FxCommon();
    ~FxCommon() override;

    void onSampleRateChanged() override {}
    // Through the store: an unknown index or a value that is not finite changes nothing, other
    // values are limited to the parameter's range; then applyParameter() runs and the value is
    // stored. With RepeatedValues::Ignore a value equal to the stored one changes nothing.
    void setParameter(int index, float value) override;
    // The stored value; 0 for an unknown index.
    float getParameter(int index) override;
    int getNumParameters() override { return m_parameters.count(); }
    std::wstring getParameterText(int index) override;
    std::wstring getParameterName(int index) override;
    void reset() override {}
    void fxOnSampleRateChanged() override;
    void process(const IFxCommon::ProcessParam& p) noexcept override;
    // For an effect with hasTwinPath() and a twin of the same class: each instance's fades and
    // bypass as in process(), the blocks through processBlockTwin() when both run.
    bool processWithTwin(IFxCommon& twin, const IFxCommon::ProcessParam& p) noexcept override;
    void setSampleRate(float rate) override;
    void powerOn(bool on) override;
    float bpm() override { return m_fBpm; }
    void setBpm(float bpm) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;
    int getBinaryDataSize(int dataId) override;
    bool setBinaryData(int dataId, void* buffer, int bufferSize) override;
    void onBpmChanged() override {}
    void capability(FxCapability& c) override { c = Mono; }

    // Runs block() once between the power fades, or copies in to out while bypassed.
    // Only the first `channels` channels take part in the fades and the bypass copy.
    template <class Block>
    void processWithFade(float** in, float** out, int frames, int channels, Block&& block)
    {
        if (enterBlock(in, out, frames, channels))
            block();
        fadeOutThenInIfNeed(out, out, frames, channels);
    }

    template <class Block> void processWithFade(const IFxCommon::ProcessParam& p, Block&& block)
    {
        processWithFade(p.in, p.out, p.iFrames, p.iChannels, std::forward<Block>(block));
    }

    void fadeInIfNeed(float** src, float** dst, int frames, int channels) noexcept;
    void fadeOutThenInIfNeed(float** src, float** dst, int frames, int channels) noexcept;

    bool isBypassed() const noexcept { return m_bBypassed; }
    float fadeLength() const noexcept { return m_fFadeLength; }

protected:
    enum class RepeatedValues
    {
        Apply,
        Ignore
    };

    // Declares the effect's parameters; the values start at the defaults and nothing is applied
    // (constructors then set or apply them in the order their model needs).
    void defineParameters(std::span<const FxParameterSpec> specs,
                          RepeatedValues repeats = RepeatedValues::Apply);
    // Drives the effect's state from an admitted value. Runs before the value is stored, so
    // param(index) still holds the previous one. Control threads only.
    virtual void applyParameter(int index, float value);
    // Every stored value through applyParameter() again, in index order (after a rate change).
    void reapplyParameters();
    // The stored values of the listed indices through applyParameter(), in the order given.
    void reapplyParameters(std::initializer_list<int> order);
    float param(int index) const noexcept { return m_parameters.value(index); }
    const FxParameters& parameters() const noexcept { return m_parameters; }

    // The effect's own processing of one block (audio thread). Default: leaves the output alone.
    virtual void processBlock(const IFxCommon::ProcessParam& p) noexcept;
    // Opt-in twin path: true where processBlockTwin() runs the two instances' blocks together.
    virtual bool hasTwinPath() const noexcept { return false; }
    // Both one-channel blocks, `mine` of this instance and `theirs` of `twin` (same class).
    // Default: one after the other.
    virtual void processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                                  const IFxCommon::ProcessParam& theirs) noexcept;

    static float fadeLengthFor(float rate) noexcept;
    void buildFadeRamp();
    static void copyThrough(float** in, float** out, int frames, int channels) noexcept;
    // Before a block: the bypass copy (returns false) or the input fade (returns true).
    bool enterBlock(float** in, float** out, int frames, int channels) noexcept;
    static void copyRange(float** src, float** dst, int from, int frames, int channels) noexcept;
    void finishFadeOut(float** dst, int from, int frames, int channels) noexcept;

    float m_fBpm = 60.0f;
    bool m_bTargetOn = false;
    bool m_bBypassed = true;
    bool m_bOutputFadeIn = false;
    bool m_bFadeOutPending = false;
    int32_t m_iOutputRampPos = 0;
    bool m_bInputFadeIn = false;
    int32_t m_iInputRampPos = 0;
    bool m_bResetPending = false;
    float m_fFadeLength = 0.0f; // whole number of samples, 3 ms
    AutoBuffer m_fadeRamp;      // ramp[i] = i / m_fFadeLength

private:
    FxParameters m_parameters;
    RepeatedValues m_repeats = RepeatedValues::Apply;
};
