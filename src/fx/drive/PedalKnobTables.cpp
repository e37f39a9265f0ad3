/*
 * Holds the knob tables at their base rate and hands out those for other rates. Two families wrap
 * their base table in a KnobTableSet, built once on the first call of its accessor, and the
 * per-rate accessors look their table up in that set. The last table has no set here and is read
 * directly.
 */
#include "fx/drive/PedalKnobTables.h"

#include "dsp/ThreeBand.h"

namespace DriveTables::Oversampled
{
// A low-pass coefficient is 1 - exp(-2 pi f / 44100): 35 Hz gives 0.004974 and 590 Hz gives
// 0.0806.
const GainKnob::Table toneKnobTS9_44 = {
    {0.0004f, 0.530521f, 0.07f, 0.0049742423f, 0.0806246f},
    {0.0004f, 0.532339f, 0.098f, 0.0049742423f, 0.07668653f},
    {0.284137f, 0.536137f, 0.168f, 0.008512117f, 0.071409516f},
    {0.293367f, 0.531367f, 0.287f, 0.008512117f, 0.071409516f},
    {0.429506f, 0.541506f, 0.961506f, 0.019749003f, 0.60950375f},
};

namespace
{
KnobTableSet build()
{
    KnobTableSet set(toneKnobTS9_44);
    // The gains come from the base rows, so an edit there carries over; the corners are restated
    // in Hz and must be kept in step by hand.
    const ThreeBand::Point at22[5] = {
        {toneKnobTS9_44[0][0], toneKnobTS9_44[0][1], toneKnobTS9_44[0][2], 35.0f, 590.0f},
        {toneKnobTS9_44[1][0], toneKnobTS9_44[1][1], toneKnobTS9_44[1][2], 35.0f, 560.0f},
        {toneKnobTS9_44[2][0], toneKnobTS9_44[2][1], toneKnobTS9_44[2][2], 60.0f, 520.0f},
        {toneKnobTS9_44[3][0], toneKnobTS9_44[3][1], toneKnobTS9_44[3][2], 60.0f, 520.0f},
        {toneKnobTS9_44[4][0], toneKnobTS9_44[4][1], toneKnobTS9_44[4][2], 140.0f, 6584.0f},
    };
    GainKnob::Table own;
    ThreeBand::toTable(at22, 22050.0, own);
    // Has to happen before the set is returned, since toneKnobTS9() hands it out const.
    set.replace(22050.0f, own);
    return set;
}
} // namespace

const KnobTableSet& toneKnobTS9()
{
    static const KnobTableSet set = build();
    return set;
}

const GainKnob::Table& toneKnobTS9_22()
{
    return *toneKnobTS9().find(22050.0f);
}

const GainKnob::Table& toneKnobTS9_96()
{
    return *toneKnobTS9().find(96000.0f);
}
} // namespace DriveTables::Oversampled

namespace DriveTables::Sansamp
{
const GainKnob::Table presenceSansamp_44 = {
    {0.05213379f, 0.26213378f, 0.26213378f, 0.02114463f, 0.35428748f},
    {0.05777899f, 0.309779f, 0.309779f, 0.025319599f, 0.34781536f},
    {0.05177431f, 0.38777432f, 0.40177432f, 0.033616193f, 0.28656775f},
    {0.06148416f, 0.53748417f, 0.56548417f, 0.048643626f, 0.2996602f},
    {0.05876003f, 0.92676f, 1.0f, 0.08845044f, 0.1761503f},
};

const KnobTableSet& presenceSansamp()
{
    static const KnobTableSet set(presenceSansamp_44);
    return set;
}

const GainKnob::Table& presenceSansamp_32()
{
    return *presenceSansamp().find(32000.0f);
}
} // namespace DriveTables::Sansamp

namespace DriveTables::PSA1
{
// At knob 0 the low and middle gains are zero, so only the high band passes, at 0.0084.
const GainKnob::Table gainJCM800_44 = {
    {0.0f, 0.0f, 0.0084f, 0.075370096f, 0.45030877f},
    {0.0096f, 0.0128f, 0.231984f, 0.2711566f, 0.57344085f},
    {0.0550424f, 0.0774424f, 0.8f, 0.049998116f, 0.44479913f},
    {0.31893f, 0.32293f, 1.0f, 0.011333357f, 0.17966415f},
    {0.667965f, 0.647965f, 1.0f, 0.08974825f, 0.1340262f},
};
} // namespace DriveTables::PSA1
