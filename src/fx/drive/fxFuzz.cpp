/*
 * Parameter 0 goes through the fuzz level law into a plain output scale, while parameter 1 sets
 * the gain stage that runs ahead of the shaper.
 */
#include "fx/drive/fxFuzz.h"

#include "fx/drive/DriveKnobTables.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}};
} // namespace

fxFuzz::fxFuzz() : VoicedDrive(kParameters, RepeatedValues::Ignore), m_knob(DriveTables::Fuzz::fuzzVol())
{
    start();
}

void fxFuzz::prepareRate()
{
    m_shaper.prepare();
    m_outputHighPass.design(60.0f);
    m_knob.prepare();
}

void fxFuzz::applyParameter(int index, float value)
{
    if (index == 0)
        m_fLevel = FuzzCurve::level(value);
    else
        m_knob.setKnob(value);
}
