#pragma once

#include "fx/drive/DriveChain.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/DriveTwin.h"
#include "fx/drive/ToneKnob.h"

#include <algorithm>
#include <tuple>
#include <vector>

// The older form of the TS9 chain: smoothed drive taper (type 1), input high-pass, curve (input
// gain 1) with the anti-alias FIR after it only, DC blocker, low-pass, three-band tone knob on
// the TS9 tables, then a wet/dry mix or an output level. Unchanged values are ignored.
class TS9TemplateDrive : public DriveFx
{
public:
    enum class Role
    {
        Drive,
        Tone,
        Mix,   // output = m processed + (1 - m) input
        Level, // output level taper (type 3)
        Stored // kept and returned, no effect on the sound
    };
    struct Model
    {
        float highPassHz;
        float lowPassHz;
        int count;
        Role roles[kMaxParameters];
        FxParameterSpec parameters[kMaxParameters]; // the defaults
    };

    // For tests and tools.
    const DriveChain& chain() const noexcept { return m_chain; }
    const ToneKnob& toneStage() const noexcept { return m_tone; }
    const DriveStages::Glide& driveTaper() const noexcept { return m_drive; }
    // One block of channel 0: the form built for AVX2 with FMA where `fused` and the processor
    // has it, else the plain one (render() gives the first).
    void renderForm(bool fused, const float* in, float* out, unsigned n) noexcept;

protected:
    // The model's constructor then calls start() with its defaults.
    explicit TS9TemplateDrive(const Model& model);

    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;
    bool hasTwinPath() const noexcept override { return true; }
    void renderTwin(DriveFx& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept override;

private:
    // Models that mix run the wet signal here; longer blocks run in pieces of this length.
    static constexpr unsigned kDryCapacity = 8192;

    // One channel's piece; Form as for DriveStages::run.
    template <class Form> void renderPiece(const float* in, float* out, unsigned n) noexcept
    {
        DriveStages::Admit admit;
        if (!m_bMixes)
        {
            m_chain.front<Form>(in, out, n, admit, m_drive);
            DriveStages::withBands<Form>(m_tone.beginBlock(), [&](auto& bands) noexcept
                                         { m_chain.back<Form>(out, n, bands, m_level); });
            return;
        }
        // The wet signal runs in the scratch buffer, so that in-place blocks need no copy of
        // their input for the mix.
        float* wet = m_wet.data();
        m_chain.front<Form>(in, wet, n, admit, m_drive);
        DriveStages::withBands<Form>(m_tone.beginBlock(),
                                     [&](auto& bands) noexcept { m_chain.back<Form>(wet, n, bands); });
        mix(wet, in, out, n);
    }
    template <class Form> void renderIn(const float* in, float* out, unsigned n) noexcept
    {
        for (unsigned done = 0; done < n; done += kDryCapacity)
            renderPiece<Form>(in + done, out + done, std::min(kDryCapacity, n - done));
    }
    // f(bands, twin's bands): both tone knobs' stages for the block, as Form runs them.
    template <class Form, class F> void withBothBands(TS9TemplateDrive& twin, F&& f) noexcept
    {
        DriveStages::withBands<Form>(m_tone.beginBlock(),
                                     [&](auto& bands) noexcept
                                     {
                                         DriveStages::withBands<Form>(twin.m_tone.beginBlock(),
                                                                      [&](auto& twinBands) noexcept
                                                                      { f(bands, twinBands); });
                                     });
    }
    // Both channels' piece; Form as for DriveStages::runTwin.
    template <class Form>
    void renderPieceTwin(TS9TemplateDrive& twin, const float* in, float* out, const float* twinIn,
                         float* twinOut, unsigned n) noexcept
    {
        DriveStages::Admit admit;
        if (!m_bMixes)
        {
            m_chain.frontTwin<Form>(twin.m_chain, in, out, twinIn, twinOut, n, std::tie(admit, m_drive),
                                    std::tie(admit, twin.m_drive));
            withBothBands<Form>(twin,
                                [&](auto& bands, auto& twinBands) noexcept
                                {
                                    m_chain.backTwin<Form>(twin.m_chain, out, twinOut, n,
                                                           std::tie(bands, m_level),
                                                           std::tie(twinBands, twin.m_level));
                                });
            return;
        }
        float* wet = m_wet.data();
        float* twinWet = twin.m_wet.data();
        m_chain.frontTwin<Form>(twin.m_chain, in, wet, twinIn, twinWet, n, std::tie(admit, m_drive),
                                std::tie(admit, twin.m_drive));
        withBothBands<Form>(
            twin, [&](auto& bands, auto& twinBands) noexcept
            { m_chain.backTwin<Form>(twin.m_chain, wet, twinWet, n, std::tie(bands), std::tie(twinBands)); });
        mix(wet, in, out, n);
        twin.mix(twinWet, twinIn, twinOut, n);
    }
    template <class Form>
    void renderTwinIn(TS9TemplateDrive& twin, const float* in, float* out, const float* twinIn,
                      float* twinOut, unsigned n) noexcept
    {
        for (unsigned done = 0; done < n; done += kDryCapacity)
            renderPieceTwin<Form>(twin, in + done, out + done, twinIn + done, twinOut + done,
                                  std::min(kDryCapacity, n - done));
    }
    // renderIn and renderTwinIn built for AVX2 with FMA (TS9TemplateDriveAvx2.cpp).
    void renderFused(const float* in, float* out, unsigned n) noexcept;
    void renderTwinFused(TS9TemplateDrive& twin, const float* in, float* out, const float* twinIn,
                         float* twinOut, unsigned n) noexcept;
    // out = m wet + (1 - m) dry; out may be dry.
    void mix(const float* wet, const float* dry, float* out, unsigned n) const noexcept;

    Model m_model;
    bool m_bMixes;
    float m_fMix = 0.0f;
    DriveStages::Glide m_drive;
    DriveChain m_chain;
    ToneKnob m_tone;
    DriveStages::Glide m_level;
    std::vector<float> m_wet; // sized at construction for models that mix
};
