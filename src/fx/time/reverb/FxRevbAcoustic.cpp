/*
 * Drives a reverb from one knob that picks a zone and, within it, room value and damping together.
 * Rate changes replay only the low-pass and the zone, as the output gain does not depend on the
 * rate.
 */
#include "fx/time/reverb/FxRevbAcoustic.h"

#include "dsp/FxFormat.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {0.5f}};
} // namespace

FxRevbAcoustic::FxRevbAcoustic()
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    prepareRate();
    m_fMix = 0.5f;
    reapplyParameters({2, 1, 0});
}

void FxRevbAcoustic::onSampleRateChanged()
{
    prepareRate();
    reapplyParameters({2, 1});
}

void FxRevbAcoustic::setParameter(int index, float value)
{
    // The copy only decides whether to trace; the base gets the value as passed.
    float admitted = value;
    if (parameters().admit(index, admitted) && admitted != param(index))
        std::printf("FxRevbAcoustic::setParameter, idx:%d, value:%f\n", index, static_cast<double>(value));
    FxCommon::setParameter(index, value);
}

void FxRevbAcoustic::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        // 0.5 gives 0 dB, a gain of 1; 1.0 gives +18 dB, about 7.94.
        m_fOutputGain = static_cast<float>(std::pow(10.0, (36.0 * value - 18.0) / 20.0));
        break;
    case 1:
        chooseZone(value);
        break;
    case 2:
        setLowPass(value);
        break;
    default:
        break;
    }
}

// Each zone is a voicing whose room argument and damping follow e across the zone.
void FxRevbAcoustic::chooseZone(float value) noexcept
{
    // Compared in double: 0.26f and 0.7f lie just under these limits, so they still land at the
    // top of plate and room.
    const double x = value;
    float damp = 0.0f;
    if (x < 0.26)
    {
        m_zone = Plate;
        m_fRoom = static_cast<float>(x * 3.8461538461538458);
        m_zoneVoicing = ReverbVoicings::kPlate;
        damp = 0.2f - 0.06f * m_fRoom;
    }
    else if (x < 0.7)
    {
        m_zone = Room;
        // For example, 0.48 gives 0.22 x 2.2727 = 0.5, and damping 0.8 - 0.05 = 0.75.
        m_fRoom = static_cast<float>((x - 0.26) * 2.2727272727272729);
        m_zoneVoicing = ReverbVoicings::kRoom;
        damp = 0.8f - 0.1f * m_fRoom;
    }
    else
    {
        m_zone = Hall;
        m_fRoom = static_cast<float>((x - 0.7) * 3.3333333333333335);
        m_zoneVoicing = ReverbVoicings::kHall;
        damp = 0.14f - 0.06f * m_fRoom;
    }
    // Written to the member copy, so the shared voicing keeps its own damping.
    m_zoneVoicing.damp = damp;
    chooseVoicing(m_zoneVoicing, m_fRoom);
}

std::wstring FxRevbAcoustic::getParameterText(int index)
{
    if (index == 0)
        return wstringWithFormat(L"%1.1fdB", 36.0 * static_cast<double>(param(0)) - 18.0);
    return FxCommon::getParameterText(index);
}
