#include "fx/drive/DriveKnobTables.h"

namespace DriveTables::TS9
{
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
