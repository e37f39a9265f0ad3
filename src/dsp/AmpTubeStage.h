#pragma once

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltAliasing.h"
#include "dsp/LibCommon.h"

// One tube stage of a fixed amplifier model: an attenuation, a waveshaping curve and the
// anti-alias filter of the oversampled stage (2x at construction). A holder: it has no
// processing of its own. Setters on the owner's parameter path.
class AmpTubeStage : public LibCommon
{
public:
    AmpTubeStage() = default;

    void setAttn(float attn) noexcept { attenuation = attn; }
    // Eight-segment cubic table and its seven break points for the curve; not owned.
    void cubic8Set(const float (*segments)[8][4], const float (*edges)[7]) noexcept;
    void clear() noexcept {}

    float getAttn() const noexcept { return attenuation; }
    AudioNonLinearCurve& getCurve() noexcept { return curve; }
    FiltAliasing& getAntiAliasing() noexcept { return antiAliasing; }

private:
    float attenuation = 1.0f;
    AudioNonLinearCurve curve;
    FiltAliasing antiAliasing;
};
