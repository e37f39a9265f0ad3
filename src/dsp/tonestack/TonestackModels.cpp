#include "dsp/tonestack/TonestackModels.h"

#include <cmath>

namespace
{
constexpr double k = 1e3, M = 1e6, n = 1e-9, p = 1e-12;
} // namespace

// Treble, bass, middle pot, slope resistor; treble, bass, middle cap: the usual values of each
// model's network. Bassman59's 150k is its 56k slope resistor plus the source impedance of the
// driving stage, which brings its fitted grid close to its hand-set points.
const TonestackModel kTonestackModels[kTonestackTypes] = {
    {"Bassman59", {250 * k, 1 * M, 25 * k, 150 * k, 250 * p, 20 * n, 20 * n}},
    {"JCM800", {220 * k, 1 * M, 22 * k, 33 * k, 470 * p, 22 * n, 22 * n}},
    {"EVH3", {250 * k, 1 * M, 25 * k, 47 * k, 250 * p, 47 * n, 22 * n}},
    {"Rect2", {250 * k, 1 * M, 25 * k, 47 * k, 500 * p, 22 * n, 22 * n}},
    {"AC30TB", {1 * M, 1 * M, 10 * k, 100 * k, 47 * p, 22 * n, 22 * n}},
    {"Dlx57", {1 * M, 1 * M, 10 * k, 100 * k, 500 * p, 22 * n, 22 * n}},
    {"Dlx65", {250 * k, 250 * k, 10 * k, 100 * k, 250 * p, 100 * n, 47 * n}},
    {"SuperSonic", {250 * k, 250 * k, 25 * k, 100 * k, 120 * p, 100 * n, 47 * n}},
    {"AD30", {470 * k, 1 * M, 25 * k, 100 * k, 100 * p, 22 * n, 22 * n}},
    {"Sansamp", {250 * k, 250 * k, 10 * k, 47 * k, 470 * p, 47 * n, 22 * n}},
    {"DC30", {1 * M, 1 * M, 10 * k, 100 * k, 47 * p, 22 * n, 47 * n}},
    {"DR103", {220 * k, 1 * M, 25 * k, 56 * k, 330 * p, 47 * n, 22 * n}},
    {"Fire625", {250 * k, 1 * M, 20 * k, 100 * k, 680 * p, 47 * n, 47 * n}},
    {"Route66", {250 * k, 1 * M, 25 * k, 56 * k, 330 * p, 22 * n, 47 * n}},
};

// Gains low, middle, high; edges in Hz.
const TonestackFixedPoint kTonestackFixed[kTonestackFixedPoints] = {
    {1, 0, 0, 0, {0.401063f, 0.0f, 0.0f, 604.0f, 2856.0f}},
    {1, 2, 2, 2, {0.763561f, 0.219561f, 0.651561f, 200.0f, 1800.0f}},
    {1, 4, 4, 4, {0.753888f, 0.273888f, 1.05789f, 160.0f, 1720.0f}},
    {1, 4, 0, 0, {0.914285f, 0.04f, 0.016f, 240.0f, 960.0f}},
    {1, 0, 4, 0, {0.483315f, 0.771315f, 0.421315f, 540.0f, 660.0f}},
    {1, 0, 0, 4, {0.379695f, 0.08f, 1.1317f, 360.0f, 2200.0f}},
    {0, 2, 2, 2, {0.317655f, 0.085655f, 0.465655f, 184.0f, 2520.0f}},
    {0, 4, 4, 4, {0.792981f, 0.140981f, 0.812981f, 60.0f, 2236.0f}},
};

// Of the usual tapers this one brings the fitted JCM800 grid closest to its hand-set points.
double tonestackBassPot(double knob) noexcept
{
    return std::exp(3.4 * (knob - 1.0));
}
