#pragma once

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/AudioUpDn.h"
#include "dsp/BlockChunks.h"

#include <array>

// The push-pull power stage: the signal and its negation through two identical biased rational
// power-tube curves with the "6G6GB" values, the second result subtracted from the first:
// g(x) = f(clip(pre x + bias)) - f(clip(-pre x + bias)). g is odd (g(0) = 0 exactly), inverts
// and is bounded by f(hi) - f(lo). Set on the message thread, processed on the audio thread.
class AmpPushPull
{
public:
    // The power-tube curve: a0, a1, b0, b1, b2, clip limits lo and hi. The denominator has no
    // real root, and over the clip range the curve falls monotonically.
    static constexpr float kTube[7] = {0.49206388f, -2.206259f, 1.0f, -0.6478665f,
                                       1.3620616f,  -0.60028f,  1.0f};

    // Pre gain (linear) and bias of both curves; post gain 1.
    void set(float pre, float bias) noexcept { set(pre, pre, bias); }
    // Curves with pre gains of their own: silence still gives f(bias) - f(bias) = 0.
    void set(float preA, float preB, float bias) noexcept;
    // In place over work buffer A (`a`, m samples, any length); work buffer B is the stage's own,
    // sized for the longest oversampled piece, so no block length allocates.
    void process(float* a, unsigned m) noexcept;

    const AudioNonLinearCurve& curve(int which) const noexcept { return which == 0 ? curveA : curveB; }

private:
    AudioNonLinearCurve curveA;
    AudioNonLinearCurve curveB;
    std::array<float, AudioUpDn::kMaxFactor * BlockChunks::kFrames> workB{};
};
