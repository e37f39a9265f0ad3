#pragma once

#include "fx/drive/OversampledPedal.h"
#include "fx/drive/VoicedDrive.h"

#include <cstddef>

#include <tuple>

#include <string>

// The seven oversampled pedals (see OversampledPedal). Knobs 0..1; texts "%1.1f" of 10 x value
// unless a pedal says otherwise.

// "KELTO.OverdrivePro": 0 drive, 1 tone, 2 level, 3 mid boost (18 x - 3 dB at 750 Hz, Q 0.7,
// per sample), 4 boost switch: the mid boost runs while it is below 0.5 ("ON"), else "OFF".
// 500 Hz high-pass, curve gain 2 between FIRs, 50 Hz DC blocker, 1000 Hz low-pass, -3 dB mid
// cut at 550 Hz, tone on table set A.
class fxOverdrivePro final : public VoicedDrive<fxOverdrivePro, OversampledPedal, true>
{
public:
    fxOverdrivePro();
    std::wstring getParameterText(int index) override;
    bool boosting() const noexcept { return param(4) < 0.5f; }
    const PedalStages::Tdf2& midBoost() const noexcept { return m_midBoost; }

private:
    void prepareFilters() override;
    void applyKnob(int index, float value) override;
    friend class VoicedDrive<fxOverdrivePro, OversampledPedal, true>;
    template <class Go> static void voice(fxOverdrivePro& p, Go&& go) noexcept
    {
        if (p.boosting())
            p.skeleton(go, std::tie(p.m_midBoost, p.m_highPass),
                       std::tie(p.m_lowPass, p.m_midCut, p.m_tone.beginBlock()));
        else
            p.skeleton(go, std::tie(p.m_highPass), std::tie(p.m_lowPass, p.m_midCut, p.m_tone.beginBlock()));
    }

    PedalStages::Tdf2 m_midBoost;
    DriveStages::Biquad m_midCut;
};

// "KELTO.DsOne": 0 level, 1 tone (table set B), 2 drive. 350 Hz high-pass biquad and -6 dB low
// shelf at 250 Hz, curve gain 1.75 between FIRs, 1050 Hz low-pass, +6 dB low shelf at 250 Hz.
class FxDsOne final : public VoicedDrive<FxDsOne, OversampledPedal, true>
{
public:
    FxDsOne();

private:
    void prepareFilters() override;
    friend class VoicedDrive<FxDsOne, OversampledPedal, true>;
    template <class Go> static void voice(FxDsOne& p, Go&& go) noexcept
    {
        p.skeleton(go, std::tie(p.m_highPassBiquad, p.m_shelfDown),
                   std::tie(p.m_lowPass, p.m_shelfUp, p.m_tone.beginBlock()));
    }

    DriveStages::Biquad m_highPassBiquad;
    DriveStages::Biquad m_shelfDown;
    DriveStages::Biquad m_shelfUp;
};

// "KELTO.Distortion": 0 treble (24 x - 12 dB at 3500 Hz), 1 middle (24 x - 12 dB), 2 middle
// frequency (1800 T(x) + 200 Hz, T the audio taper), 3 bass (24 x - 12 dB at 90 Hz), 4 level,
// 5 drive (audio taper), 6 boost: curve gain 2 below 0.5 ("OFF"), else 4 ("ON"), output 0.5.
// 720 Hz high-pass, curve between FIRs, 1523 Hz low-pass, then the peaks per sample.
class fxDistortionBasic final : public VoicedDrive<fxDistortionBasic, OversampledPedal, true>
{
public:
    fxDistortionBasic();
    std::wstring getParameterText(int index) override;
    static float middleHz(float v) noexcept;

private:
    void applyKnob(int index, float value) override;
    friend class VoicedDrive<fxDistortionBasic, OversampledPedal, true>;
    // The stages after the curve in two loops, the first of three (VoicedDrive::runBacks).
    static constexpr std::size_t kBackSplit = 3;
    template <class Go> static void voice(fxDistortionBasic& p, Go&& go) noexcept
    {
        p.skeleton(go, std::tie(p.m_highPass), std::tie(p.m_lowPass, p.m_bass, p.m_middle, p.m_treble));
    }
    void designMiddle(float db, float v) noexcept;

    PedalStages::Tdf2 m_bass;
    PedalStages::Tdf2 m_middle;
    PedalStages::Tdf2 m_treble;
};

// "Overdrive": 0 level, 1 tone (table set A), 2 drive. 500 Hz high-pass, curve after which
// the FIR only, 50 Hz DC blocker, -10 dB peak at 550 Hz. Unchanged values are ignored.
class fxOverdrive final : public VoicedDrive<fxOverdrive, OversampledPedal, true>
{
public:
    fxOverdrive();

private:
    void prepareFilters() override;
    friend class VoicedDrive<fxOverdrive, OversampledPedal, true>;
    template <class Go> static void voice(fxOverdrive& p, Go&& go) noexcept
    {
        p.skeleton(go, std::tie(p.m_highPass), std::tie(p.m_midCut, p.m_tone.beginBlock()));
    }

    DriveStages::Biquad m_midCut;
};

// "SABdriver": 0 level, 1 tone (table set A), 2 drive, 3 mode: below 0.5 a -10 dB peak at 525 Hz
// and a 1000 Hz low-pass ("LP"), else 825 Hz and 1350 Hz ("HP"). 750 Hz high-pass, its own
// curve after which the FIR only, 50 Hz DC blocker, then +4.5 dB low shelf at 125 Hz.
class fxDistortionOCD final : public VoicedDrive<fxDistortionOCD, OversampledPedal, true>
{
public:
    fxDistortionOCD();
    std::wstring getParameterText(int index) override;
    static bool highMode(float v) noexcept { return v >= 0.5f; }
    const DriveStages::Biquad& modePeak() const noexcept { return m_peak; }

private:
    void prepareFilters() override;
    void applyKnob(int index, float value) override;
    friend class VoicedDrive<fxDistortionOCD, OversampledPedal, true>;
    friend struct VoicedCascade<fxDistortionOCD>;
    // The stages after the curve in two loops, the first of three (VoicedDrive::runBacks); in
    // the wide blocks the first of four, one skewed cascade (VoicedCascade).
    static constexpr std::size_t kBackSplit = 3;
    static constexpr std::size_t kCascadeSplit = 4;
    static constexpr bool kCascadeBacks = true;
    template <class Go> static void voice(fxDistortionOCD& p, Go&& go) noexcept
    {
        p.skeleton(go, std::tie(p.m_highPass),
                   std::tie(p.m_lowPass, p.m_peak, p.m_shelf, p.m_tone.beginBlock()));
    }

    DriveStages::Biquad m_peak;
    DriveStages::Biquad m_shelf;
};

// "ProCoRat": 0 drive, 1 filter (low-pass at 4500 x + 500 Hz), 2 level. 241 Hz high-pass,
// curve after which the FIR only. Unchanged values are ignored.
class FxProCoRat final : public VoicedDrive<FxProCoRat, OversampledPedal, true>
{
public:
    FxProCoRat();

private:
    void applyKnob(int index, float value) override;
    friend class VoicedDrive<FxProCoRat, OversampledPedal, true>;
    template <class Go> static void voice(FxProCoRat& p, Go&& go) noexcept
    {
        p.skeleton(go, std::tie(p.m_highPass), std::tie(p.m_lowPass));
    }
};

// "MetalZoneMT2": 0 level, 1 low (30 x - 15 dB at 82 Hz), 2 middle (30 x - 15 dB), 3 middle
// frequency (4800 T(x) + 200 Hz), 4 high (30 x - 15 dB at 4500 Hz), 5 drive. 720 Hz high-pass,
// curve after which the FIR only, 723 Hz low-pass, then the three peaks.
class FxMetalZoneMT2 final : public VoicedDrive<FxMetalZoneMT2, OversampledPedal, true>
{
public:
    FxMetalZoneMT2();
    std::wstring getParameterText(int index) override;
    static float middleHz(float v) noexcept;

private:
    void applyKnob(int index, float value) override;
    friend class VoicedDrive<FxMetalZoneMT2, OversampledPedal, true>;
    template <class Go> static void voice(FxMetalZoneMT2& p, Go&& go) noexcept
    {
        p.skeleton(go, std::tie(p.m_highPass), std::tie(p.m_lowPass, p.m_low, p.m_middle, p.m_high));
    }
    void designMiddle(float db, float v) noexcept;

    DriveStages::Biquad m_low;
    DriveStages::Biquad m_middle;
    DriveStages::Biquad m_high;
};
