#pragma once

#include "fx/drive/BoosterPedal.h"
#include "fx/drive/VoicedDrive.h"

#include <string>

// The six boost pedals (see BoosterPedal). Knobs 0..1, texts "%1.1f" of 10 x value.

// "Booster": 0 drive. Curve at +3 dB, nothing after the second DC blocker.
class FxBooster final : public VoicedDrive<FxBooster, BoosterPedal>
{
public:
    FxBooster();

private:
    friend class VoicedDrive<FxBooster, BoosterPedal>;
    template <class Go> static void voice(FxBooster& p, Go&& go) noexcept { p.chain(go); }
};

// "KELTO.Booster": 0 treble, 1 bass, 2 volume, 3 gain. Curve at +3 dB, bass and treble
// shelves, output gain.
class FxBoosterBasic final : public VoicedDrive<FxBoosterBasic, BoosterPedal>
{
public:
    FxBoosterBasic();

private:
    friend class VoicedDrive<FxBoosterBasic, BoosterPedal>;
    template <class Go> static void voice(FxBoosterBasic& p, Go&& go) noexcept
    {
        p.chain(go, p.m_bass, p.m_treble, p.m_gain);
    }
};

// "KELTO.SparkBooster": 0 gain, 1 volume, 2 voice (below 0.2 a +5 dB peak at 400 Hz, above 0.8
// a +5 dB low shelf at 200 Hz, else neither), 3 treble, 4 bass. Curve at +3 dB.
class fxSparkBooster final : public VoicedDrive<fxSparkBooster, BoosterPedal>
{
public:
    fxSparkBooster();

    enum class Voicing
    {
        None,
        Middle,
        Low
    };
    Voicing voicing() const noexcept;

private:
    friend class VoicedDrive<fxSparkBooster, BoosterPedal>;
    template <class Go> static void voice(fxSparkBooster& p, Go&& go) noexcept
    {
        switch (p.voicing())
        {
        case Voicing::Middle:
            p.chain(go, p.m_bass, p.m_treble, p.m_midBoost, p.m_gain);
            break;
        case Voicing::Low:
            p.chain(go, p.m_bass, p.m_treble, p.m_lowBoost, p.m_gain);
            break;
        case Voicing::None:
            p.chain(go, p.m_bass, p.m_treble, p.m_gain);
            break;
        }
    }
};

// "KELTO.VoxV810": 0 volume, 1 drive, 2 tone (low-pass at 1500 + 8500 x Hz). 150 Hz input
// high-pass, curve at +6 dB.
class fxVoxV810ValveTone final : public VoicedDrive<fxVoxV810ValveTone, BoosterPedal>
{
public:
    fxVoxV810ValveTone();

private:
    friend class VoicedDrive<fxVoxV810ValveTone, BoosterPedal>;
    template <class Go> static void voice(fxVoxV810ValveTone& p, Go&& go) noexcept
    {
        p.chain(go, p.m_lowPass, p.m_gain);
    }
};

// The treble boosters: 0 drive; input high-pass, curve, fixed low-pass. Every setParameter
// call, also those of construction and of a rate change, writes a trace line to standard
// output (control threads only).
class TrebleBoosterPedal : public VoicedDrive<TrebleBoosterPedal, BoosterPedal>
{
public:
    void setParameter(int index, float value) override;
    void onSampleRateChanged() override;

protected:
    TrebleBoosterPedal(float highPassHz, float curveGain, float lowPassHz);

private:
    friend class VoicedDrive<TrebleBoosterPedal, BoosterPedal>;
    template <class Go> static void voice(TrebleBoosterPedal& p, Go&& go) noexcept
    {
        p.chain(go, p.m_lowPass);
    }
};

// "KELTO.TrebleBooster": 1750 Hz high-pass, curve at +6 dB, 5000 Hz low-pass.
class FxTrebleBooster final : public TrebleBoosterPedal
{
public:
    FxTrebleBooster() : TrebleBoosterPedal(1750.0f, kGain6dB, 5000.0f) {}
};

// "TrebleBooster": 468 Hz high-pass, curve at +3 dB, 8000 Hz low-pass.
class FxBoosterTreble final : public TrebleBoosterPedal
{
public:
    FxBoosterTreble() : TrebleBoosterPedal(468.0f, kGain3dB, 8000.0f) {}
};
