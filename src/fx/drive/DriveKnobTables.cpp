/*
 * Supplies each drive family's knob table for 44.1 kHz and, through a KnobTableSet built from it,
 * the tables for other rates. Each set is a function-local static, so the first call that needs it
 * pays for its construction, and the language has concurrent first calls wait for that one
 * construction. The per-rate functions look their table up in the same shared set.
 */
#include "fx/drive/DriveKnobTables.h"

namespace DriveTables::TS9
{
// The last two columns are 1 - exp(-2 pi f / 44100) for a corner f. In the first row 60 Hz gives 1
// - exp(-0.00855) = 0.00851 and 2990 Hz gives 1 - exp(-0.426) = 0.3469, so these numbers hold for
// 44.1 kHz only.
const GainKnob::Table toneKnobTS9_44 = {
    {0.234032243f, 0.262032241f, 0.262032241f, 0.00851213932f, 0.346885562f},
    {0.251892298f, 0.279892296f, 0.279892296f, 0.0432063341f, 0.348743916f},
    {0.239257753f, 0.351257741f, 0.351257741f, 0.041842103f, 0.347815514f},
    {0.248211429f, 0.682211399f, 0.584211409f, 0.146276757f, 0.252223194f},
    {0.247537166f, 0.0f, 1.0f, 0.111530505f, 0.195864961f},
};

const KnobTableSet& toneKnobTS9()
{
    static const KnobTableSet set(toneKnobTS9_44);
    return set;
}

const GainKnob::Table& toneKnobTS9_22()
{
    return *toneKnobTS9().find(22050.0f);
}

const GainKnob::Table& toneKnobTS9_32()
{
    return *toneKnobTS9().find(32000.0f);
}

const GainKnob::Table& toneKnobTS9_48()
{
    return *toneKnobTS9().find(48000.0f);
}

const GainKnob::Table& toneKnobTS9_88()
{
    return *toneKnobTS9().find(88200.0f);
}

const GainKnob::Table& toneKnobTS9_96()
{
    return *toneKnobTS9().find(96000.0f);
}
} // namespace DriveTables::TS9

namespace DriveTables::Brisolt
{
const GainKnob::Table fuzzVol_44 = {
    {0.042168f, 0.042168f, 0.0f, 0.012740965f, 0.085849255f},
    {0.042125f, 0.042125f, 0.02f, 0.007098479f, 0.111530505f},
    {0.037057f, 0.129057f, 0.145057f, 0.06477081f, 0.20043473f},
    {0.036755f, 0.748755f, 0.684755f, 0.08193356f, 0.15955229f},
    {0.030262f, 1.0f, 1.0f, 0.0806246f, 0.27011746f},
};

const KnobTableSet& fuzzVol()
{
    static const KnobTableSet set(fuzzVol_44);
    return set;
}

const GainKnob::Table& fuzzVol_48()
{
    return *fuzzVol().find(48000.0f);
}

const GainKnob::Table& fuzzVol_88()
{
    return *fuzzVol().find(88200.0f);
}

const GainKnob::Table& fuzzVol_96()
{
    return *fuzzVol().find(96000.0f);
}
} // namespace DriveTables::Brisolt

namespace DriveTables::Muff
{
// By the same formula the first row's corners are 510 and 1240 Hz. The low gain peaks in the
// second row, not at an end of the knob.
const GainKnob::Table toneKnobTS9_44 = {
    {0.6863945f, 0.4763945f, 0.014f, 0.070085555f, 0.16194376f},
    {1.0f, 0.19727708f, 0.4982418f, 0.08974825f, 0.43683222f},
    {0.3742981f, 0.10829809f, 0.5002981f, 0.07405178f, 0.38042337f},
    {0.25658426f, 0.08858426f, 0.8165842f, 0.0687597f, 0.3661372f},
    {0.14054161f, 0.00054162f, 1.0f, 0.08454588f, 0.29565755f},
};

const KnobTableSet& toneKnobTS9()
{
    static const KnobTableSet set(toneKnobTS9_44);
    return set;
}
} // namespace DriveTables::Muff

namespace DriveTables::Overdrive
{
// The corners run from 35 and 590 Hz in the first row to 140 and 6600 Hz in the last. The third
// and fourth rows share theirs, so only the gains differ there.
const GainKnob::Table toneKnobTS9_44 = {
    {0.0004f, 0.530521f, 0.07f, 0.0049742423f, 0.0806246f},
    {0.0004f, 0.532339f, 0.098f, 0.0049742423f, 0.07668653f},
    {0.284137f, 0.536137f, 0.168f, 0.008512117f, 0.071409516f},
    {0.293367f, 0.531367f, 0.287f, 0.008512117f, 0.071409516f},
    {0.429506f, 0.541506f, 0.961506f, 0.019749003f, 0.60950375f},
};

const KnobTableSet& toneKnobTS9()
{
    static const KnobTableSet set(toneKnobTS9_44);
    return set;
}
} // namespace DriveTables::Overdrive
