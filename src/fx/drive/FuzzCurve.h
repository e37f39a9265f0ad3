#pragma once

// The symmetric rational curve of the older fuzzes, y = sign(x) 493.38693 t / (1 + 1053.329 t -
// 11.560326 t^2), t = |x| (slope 493.39 at 0, 0.4732 at t = 1). Its input is held within +-1
// (the chains limit it there first), where the denominator stays positive; it would vanish near
// t = 91.2. Stateless; audio thread.
class FuzzCurve
{
public:
    static constexpr float kMaxT = 1.0f;

    // In place over n samples.
    static void process(float* x, unsigned n) noexcept;
    static float value(float x) noexcept;
    // The fuzz level law L(v) of the level knobs (0 at 0, 0.999 at 1), in double precision.
    static float level(float v) noexcept;
};
