#pragma once

#include "fx/time/reverb/FreeverbFamily.h"

// "AcousticReverb": parameters 0 output gain (-18 to +18 dB), 1 type and size on one knob
// (plate below 0.26, room below 0.7, hall above, each zone sweeping its room value e from 0
// to 1), 2 low-pass (500 to 8000 Hz); the mix is fixed at 0.5. Every change prints a trace line;
// a value equal to the stored one is ignored.
class FxRevbAcoustic : public FreeverbFamily
{
public:
    enum Zone
    {
        Plate,
        Room,
        Hall
    };

    FxRevbAcoustic();

    void setParameter(int index, float value) override;
    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override;

    Zone zone() const noexcept { return m_zone; }
    float roomValue() const noexcept { return m_fRoom; }
    float outputGain() const noexcept { return m_fOutputGain; }

protected:
    void applyParameter(int index, float value) noexcept override;

private:
    void chooseZone(float x) noexcept;

    Zone m_zone = Room;
    float m_fRoom = 0.0f;
    ReverbVoicing m_zoneVoicing = ReverbVoicings::kRoom;
};
