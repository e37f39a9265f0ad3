#pragma once

#include "dsp/FiltOnePole.h"
#include "fx/time/delay/WanderingEcho.h"

// "DelayRe201": a one-channel tape-loop echo; the echo passes the tape equaliser and a tone
// low-pass. Parameters: 0 feedback (0 to 0.85), 1 echo level, 2 tone (low-pass 500 to 6500 Hz;
// 500 Hz until set), 3 time (100 to 999 ms, or a note while synced), 4 sync (follows the tempo
// at 0.5 or less).
class FxDelayRE201 : public WanderingEcho
{
public:
    FxDelayRE201();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

    float toneCutoff() const noexcept { return m_tone.getCutoff(); }

protected:
    void applyParameter(int index, float value) override;
    void clearFilters() noexcept override;
    void shapeEcho(float* e, int n) noexcept override;

private:
    FiltOnePole m_tone;
};
