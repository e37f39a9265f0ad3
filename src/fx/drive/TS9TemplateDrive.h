#pragma once

#include "fx/drive/DriveChain.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/ToneKnob.h"

#include <algorithm>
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
    // In-place blocks keep their dry input here; longer ones run in pieces of this length.
    static constexpr unsigned kDryCapacity = 8192;

    void renderPiece(const float* in, float* out, unsigned n) noexcept;
    void renderPieceTwin(TS9TemplateDrive& twin, const float* in, float* out, const float* twinIn,
                         float* twinOut, unsigned n) noexcept;
    // The dry input of a piece: `in`, or its copy when the host processes in place.
    const float* dryOf(const float* in, const float* out, unsigned n) noexcept
    {
        return in == out ? std::copy(in, in + n, m_dry.data()) - n : in;
    }
    void mix(const float* dry, float* out, unsigned n) const noexcept;

    Model m_model;
    bool m_bMixes;
    float m_fMix = 0.0f;
    DriveStages::Glide m_drive;
    DriveChain m_chain;
    ToneKnob m_tone;
    DriveStages::Glide m_level;
    std::vector<float> m_dry; // sized at construction for models that mix
};
