#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/drive/ToneKnob.h"
#include "fx/drive/vexadist/VexaDistBandSeries.h"
#include "fx/drive/vexadist/VexaDistClipStage.h"

#include <algorithm>

#include <string>

// "VD.PostDist", the second clipping stage of a custom pedal: -12 dB input, switchable input
// high-pass and low-pass, DC blocker, twofold-oversampled clipper (fixed bias), DC blocker,
// colour filter, tone ("Resonate" three-band knob or "Tilt" shelves at 1 kHz), bass, middle
// and treble, then level and dry/wet mix against the untouched input. Parameters: 0 .. 3 the
// input filters, 4 gain (-24 .. +24 dB), 5 clipper code, 6 bass, 7 middle, 8 treble, 9 tone
// character, 10 tone, 11 level, 12 mix.
class fxVexaDistPostDist : public VexaDistClipStage
{
public:
    static constexpr float kInputGain = 0.25118864f; // -12 dB

    fxVexaDistPostDist();

    int getNumParameters() override { return 13; }
    std::wstring getParameterText(int index) override;

    bool isResonate() const noexcept { return m_resonate; }
    const ToneKnob& toneKnob() const noexcept { return m_tone; }
    float level() const noexcept { return m_level; }
    float mix() const noexcept { return m_mix; }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;
    bool hasTwinPath() const noexcept override { return true; }
    void renderTwin(DriveFx& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept override;

private:
    // What a block's tone section runs: the three-band knob ("Resonate") or none, then the
    // equaliser series.
    struct Tone
    {
        DriveStages::Bands* resonate;
        FiltBiQuad* const* series;
        int count;
    };
    // Once per block: the tone knob glides.
    Tone beginTone() noexcept;
    // f(stages) with the stages before the clipper: the input guard and the input gain (unless
    // Forms guard ahead), the input filters that are on, DC blocker 1.
    template <class Forms, class F> void withInputStages(F&& f) noexcept
    {
        m_input.withEnabled(
            [&](auto&... filters) noexcept
            {
                DriveStages::Admit admit;
                DriveStages::Scale inputGain{kInputGain};
                f(std::tuple_cat(guard<Forms>(admit, inputGain), std::tie(filters..., m_dc1)));
            });
    }
    // f(stages) with the tone stage after the colour filter, if any.
    template <class F> static void withToneStage(const Tone& tone, F&& f) noexcept
    {
        if (tone.resonate != nullptr)
            f(std::tie(*tone.resonate));
        else
            f(std::tuple<>());
    }
    // Level and mix of the series output y against the untouched input (guarded where Forms
    // guard).
    template <class Forms> struct DryMix
    {
        const float* dry;
        float mix, level;
        float operator()(unsigned i, float, float y) const noexcept
        {
            const float v = ((1.0f - mix) * dry[i] + mix * y) * level;
            if constexpr (Forms::kGuards)
                return Forms::guarded(v);
            else
                return v;
        }
    };
    // The equaliser series on wet into out, then level and mix against dry (out may be dry: each
    // sample of dry is read before its output is written).
    template <class Forms>
    void finish(const Tone& tone, const float* dry, const float* wet, float* out, unsigned m) noexcept
    {
        VexaDistBandSeries::run<typename Forms::Series>(m_bypass, tone.series, tone.count, wet, out, m,
                                                        DryMix<Forms>{dry, m_mix, m_level});
    }
    // finish() of this stage and of `twin`, the two series in one pass.
    template <class Forms>
    void finishTwin(fxVexaDistPostDist& twin, const Tone& tone, const Tone& twinTone, const float* dry,
                    const float* wet, float* out, const float* twinDry, const float* twinWet, float* twinOut,
                    unsigned m) noexcept
    {
        VexaDistBandSeries::runTwin<typename Forms::Series>(
            m_bypass, tone.series, tone.count, wet, out, DryMix<Forms>{dry, m_mix, m_level}, twin.m_bypass,
            twinTone.series, twinTone.count, twinWet, twinOut,
            DryMix<Forms>{twinDry, twin.m_mix, twin.m_level}, m);
    }

    // The block with its recursions run as Forms gives them (VexaDistPlainForms): render() and
    // renderTwin() run the block path's forms or, where fused forms run, the entries of
    // fxVexaDistPostDistAvx2.cpp. The wet signal runs apart until the mix, so the input, in place
    // or not, is the dry signal as it stands.
    template <class Forms> void renderWith(const float* in, float* out, unsigned n) noexcept
    {
        beginBlock();
        const Tone tone = beginTone();
        for (unsigned done = 0; done < n; done += OversampledShaper::kPiece)
        {
            const unsigned m = std::min(OversampledShaper::kPiece, n - done);
            const float* dry = in + done;
            float wet[OversampledShaper::kPiece];
            const float* from = admitAhead<Forms>(dry, wet, m, kInputGain);
            withInputStages<Forms>([&](auto stages) noexcept
                                   { DriveStages::runChain<typename Forms::Ticks>(from, wet, m, stages); });
            withToneStage(
                tone, [&](auto after) noexcept
                { std::apply([&](auto&... s) noexcept { clipAndColour<Forms>(wet, m, s...); }, after); });
            finish<Forms>(tone, dry, wet, out + done, m);
        }
    }
    template <class Forms>
    void renderTwinWith(fxVexaDistPostDist& twin, const float* in, float* out, const float* twinIn,
                        float* twinOut, unsigned n) noexcept
    {
        beginBlock();
        const Tone tone = beginTone();
        twin.beginBlock();
        const Tone twinTone = twin.beginTone();
        for (unsigned done = 0; done < n; done += OversampledShaper::kPiece)
        {
            const unsigned m = std::min(OversampledShaper::kPiece, n - done);
            const float* dry = in + done;
            const float* twinDry = twinIn + done;
            float wet[OversampledShaper::kPiece];
            float twinWet[OversampledShaper::kPiece];
            const float* from = admitAhead<Forms>(dry, wet, m, kInputGain);
            const float* twinFrom = admitAhead<Forms>(twinDry, twinWet, m, kInputGain);
            withInputStages<Forms>(
                [&](auto stages) noexcept
                {
                    twin.withInputStages<Forms>(
                        [&](auto twinStages) noexcept
                        {
                            DriveStages::runTwin<typename Forms::Ticks>(from, clipInput<Forms>(m), stages,
                                                                        twinFrom, twin.clipInput<Forms>(m),
                                                                        twinStages, m);
                        });
                });
            shapePieceTwin<Forms>(twin, wet, twinWet, m);
            withToneStage(tone,
                          [&](auto after) noexcept
                          {
                              withToneStage(twinTone, [&](auto twinAfter) noexcept
                                            { colourTwin<Forms>(twin, wet, twinWet, m, after, twinAfter); });
                          });
            finishTwin<Forms>(twin, tone, twinTone, dry, wet, out + done, twinDry, twinWet, twinOut + done,
                              m);
        }
    }
    void renderFused(const float* in, float* out, unsigned n) noexcept;
    void renderTwinFused(fxVexaDistPostDist& twin, const float* in, float* out, const float* twinIn,
                         float* twinOut, unsigned n) noexcept;

    FiltBiQuad* m_tilt[5] = {&m_tiltLow, &m_tiltHigh, &m_bands[0], &m_bands[1], &m_bands[2]};
    ToneKnob m_tone;
    FiltBiQuad m_tiltLow;
    FiltBiQuad m_tiltHigh;
    FiltBiQuad m_bands[3];               // bass, middle, treble
    VexaDistBandSeries::Bypass m_bypass; // forgotten before any band of m_tilt changes
    bool m_resonate = false;
    float m_level = 1.0f;
    float m_mix = 1.0f;
};
