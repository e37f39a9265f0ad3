#pragma once

#include "dsp/FiltAliasing.h"
#include "dsp/Taper.h"
#include "fx/amps/AmpPushPull.h"
#include "fx/amps/AmpQuarticTube.h"
#include "fx/amps/FixedPeakEq.h"
#include "fx/amps/bass/BassAmp.h"

// "B15": the preamp volume (type 1), a two-band gliding fixed-peak EQ, then, oversampled by 2,
// channel 1 (two quartic stages around an inner DC blocker) below "Channel" 0.5, channel 2 (the
// push-pull stage, curves of +18 and +20 dB) above it and no tube stage at exactly 0.5; then the
// outer DC blocker, sag, a post peak and the output bank. The channel that does not run keeps
// the states of its stages.
class ampB15 final : public BassAmp
{
public:
    ampB15();

    enum class Channel
    {
        None,
        One,
        Two,
    };
    Channel channel() const noexcept;
    const FixedPeakEq& peakEq() const noexcept { return eq; }

private:
    void configure() override;
    void applyKnob(int index, float value) override;
    void beginBlock() noexcept override { eq.glide(); }
    void runPiece(float* x, unsigned n) noexcept override;
    void runChannel(float* w, unsigned m) noexcept;

    Taper preamp;
    FixedPeakEq eq{2};
    float channelValue = 1.0f;
    FiltAliasing aliasUp, aliasDown;
    AmpQuarticTube tubeA, tubeB;
    FiltOnePole innerDc;
    AmpPushPull stage;
};
