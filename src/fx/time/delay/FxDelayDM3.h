#pragma once

#include "fx/time/delay/WanderingEcho.h"

// "KELTO.DelayDM3": a short bucket-brigade echo. The delay wanders, each repeat is darkened by
// a 3000 Hz low-pass, and the echo is band-limited (high-pass 100 Hz, two peaks, low-pass
// 4000 Hz). Parameters: 0 time (20 to 300 ms, or a note while synced), 1 echo level (audio
// taper), 2 feedback (0 to 0.85), 3 sync (follows the tempo at 0.5 or more; default free).
class FxDelayDM3 : public WanderingEcho
{
public:
    FxDelayDM3();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

protected:
    struct Voice
    {
        TapeEqualiser::Voicing voicing;
        bool darkenRepeats;
        bool taperedLevel;
    };
    explicit FxDelayDM3(Voice voice);

    void applyParameter(int index, float value) override;

private:
    bool m_bTaperedLevel;
};
