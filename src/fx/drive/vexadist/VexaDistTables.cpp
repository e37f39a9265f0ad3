/*
 * Keeps the 44.1 kHz drive table as literal rows and wraps it in a set whose tables for the higher
 * rates are looked up by sample rate. The tone functions hold no numbers of their own and forward
 * to the TS9 tables.
 */
#include "fx/drive/vexadist/VexaDistTables.h"

#include "fx/drive/DriveKnobTables.h"

namespace DriveTables::VexaDist
{
const GainKnob::Table gainJCM800_44 = {
    {0.01f, 0.01f, 0.114f, 0.0753700957f, 0.45030877f},
    {0.012f, 0.016f, 0.289f, 0.271156609f, 0.57344085f},
    {0.0688029975f, 0.0968030021f, 1.0f, 0.0499981157f, 0.444799125f},
    {0.31893f, 0.322930008f, 1.0f, 0.0113333566f, 0.17966415f},
    {0.667964995f, 0.647965014f, 1.0f, 0.0897482485f, 0.1340262f},
};

const KnobTableSet& gainJCM800()
{
    // C++ builds a function-local static once, on the first call, even if several threads arrive
    // together; later calls return the same set.
    static const KnobTableSet set(gainJCM800_44, KnobTableSet::LowRates::Keep44);
    return set;
}

const GainKnob::Table& gainJCM800_48()
{
    return *gainJCM800().find(48000.0f);
}

const GainKnob::Table& gainJCM800_88()
{
    return *gainJCM800().find(88200.0f);
}

const GainKnob::Table& gainJCM800_96()
{
    return *gainJCM800().find(96000.0f);
}

const KnobTableSet& toneKnobTS9()
{
    return TS9::toneKnobTS9();
}

const GainKnob::Table& toneKnobTS9_44()
{
    return TS9::toneKnobTS9_44;
}

const GainKnob::Table& toneKnobTS9_48()
{
    return TS9::toneKnobTS9_48();
}

const GainKnob::Table& toneKnobTS9_88()
{
    return TS9::toneKnobTS9_88();
}

const GainKnob::Table& toneKnobTS9_96()
{
    return TS9::toneKnobTS9_96();
}
} // namespace DriveTables::VexaDist
