/*
 * Synthesises body impulse responses from a few numbers per body and serves them from one shared,
 * read-only set. generateBody() adds decaying sines to a direct impulse in double precision, then
 * filters, fades and scales the sum. make() does this for each distinct shape on the first get().
 * Small helpers turn a selector value into an index and an index into a body.
 */
#include "fx/amps/acoustic/BodyResponses.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr double kNominalRate = 44100.0;
constexpr int kTopModes = 12;

// One parameter set per body. Piezo is the thinnest (a weak, high air resonance, few damped
// modes, mostly the direct impulse), the jumbos the deepest (a strong low air resonance).
constexpr BodyShape kDreadnought = {98.0f, 1.3f, 14.0f, 190.0f, 1.42f, 28.0f, 3.0f, 0.5f, 6000.0f};
constexpr BodyShape kOrchestra = {112.0f, 1.0f, 12.0f, 215.0f, 1.38f, 24.0f, 3.5f, 0.55f, 6500.0f};
constexpr BodyShape kConcert = {120.0f, 0.8f, 11.0f, 240.0f, 1.35f, 22.0f, 4.0f, 0.6f, 7000.0f};
constexpr BodyShape kJumbo = {86.0f, 2.2f, 16.0f, 165.0f, 1.45f, 30.0f, 3.0f, 0.35f, 5000.0f};
constexpr BodyShape kNylon = {108.0f, 0.9f, 10.0f, 200.0f, 1.40f, 16.0f, 4.0f, 0.5f, 5000.0f};
constexpr BodyShape kBluegrass = {100.0f, 1.2f, 13.0f, 180.0f, 1.50f, 26.0f, 2.0f, 0.45f, 8000.0f};
constexpr BodyShape kStandard = {104.0f, 1.0f, 12.0f, 205.0f, 1.40f, 24.0f, 3.0f, 0.6f, 7000.0f};
constexpr BodyShape kGuitarJumbo = {82.0f, 2.0f, 18.0f, 160.0f, 1.48f, 32.0f, 3.5f, 0.3f, 4500.0f};
constexpr BodyShape kEnhanced = {100.0f, 1.1f, 12.0f, 195.0f, 1.36f, 24.0f, 1.5f, 0.3f, 9500.0f};
constexpr BodyShape kPiezo = {140.0f, 0.05f, 6.0f, 350.0f, 1.60f, 6.0f, 6.0f, 2.0f, 8000.0f};
constexpr BodyShape kGuitarDreadnought = {95.0f, 1.4f, 15.0f, 185.0f, 1.44f, 27.0f, 2.5f, 0.45f, 5500.0f};
constexpr BodyShape kMartinD18 = {97.0f, 1.3f, 16.0f, 188.0f, 1.41f, 32.0f, 2.8f, 0.4f, 6200.0f};

// A decaying sine of frequency hz and quality q, added from n = 0.
void addMode(std::vector<double>& h, double hz, double q, double level)
{
    const double w = 2.0 * std::numbers::pi * hz / kNominalRate;
    // The envelope falls by exp(-pi / q) per cycle: with q = 14 each cycle ends at about 0.80 of
    // its starting level.
    const double decay = std::exp(-w / (2.0 * q));
    double envelope = level;
    for (double& v : h)
    {
        // The sample index is taken from the element's address, which works because a vector is
        // contiguous.
        const double n = static_cast<double>(&v - h.data());
        v += envelope * std::sin(w * n);
        envelope *= decay;
    }
}

void lowPass(std::vector<double>& h, double hz)
{
    // At 6000 Hz p is about 0.43, so each output takes 0.57 of the new sample and 0.43 of the last
    // output.
    const double p = std::exp(-2.0 * std::numbers::pi * hz / kNominalRate);
    double y = 0.0;
    for (double& v : h)
        v = y = (1.0 - p) * v + p * y;
}

void fadeOut(std::vector<double>& h)
{
    // For 453 taps the fade covers the last 113, from index 340 on, along a squared cosine.
    const size_t width = h.size() / 4;
    const size_t first = h.size() - width;
    for (size_t i = 0; i < width; ++i)
    {
        const double c =
            std::cos(0.5 * std::numbers::pi * static_cast<double>(i + 1) / static_cast<double>(width));
        h[first + i] *= c * c;
    }
    // The computed cosine of pi / 2 is tiny but not 0, so the last tap is set outright.
    h.back() = 0.0;
}

void build(BodyResponses::Body& body, const BodyShape& shape)
{
    generateBody(shape, body, BodyResponses::kTaps);
}

BodyResponses make()
{
    BodyResponses r;
    build(r.acousticTypeDreadnough, kDreadnought);
    build(r.acousticTypeOrchestra, kOrchestra);
    build(r.acousticTypeConcert, kConcert);
    build(r.acousticTypeJumbo, kJumbo);
    build(r.acousticTypeNylon, kNylon);
    build(r.acousticTypeBluegrass, kBluegrass);
    build(r.guitarTypeStandard, kStandard);
    build(r.guitarTypeJumbo, kGuitarJumbo);
    build(r.guitarTypeEnhanced, kEnhanced);
    build(r.guitarTypePeizo, kPiezo);
    build(r.guitarTypeDreadnought, kGuitarDreadnought);
    // A copy of the body built above, so it has to follow that build.
    r.guitarTypeBluegrass = r.acousticTypeBluegrass;
    generateBody(kMartinD18, r.acMartinD18, BodyResponses::kMartinTaps);
    return r;
}
} // namespace

void generateBody(const BodyShape& s, std::span<float> out, int taps)
{
    // taps must be at least 1, since the first and last elements are written unconditionally.
    std::vector<double> h(static_cast<size_t>(taps), 0.0);
    h[0] = s.direct;
    addMode(h, s.airHz, s.airQ, s.airLevel);
    double hz = s.topHz;
    // Stops after 12 modes or at 19845 Hz, whichever comes first, which keeps each mode below half
    // the nominal rate.
    for (int k = 0; k < kTopModes && hz < 0.45 * kNominalRate; ++k)
    {
        // Irregular steps, as the plate's modes are not harmonic.
        const double q = s.topQ / (1.0 + 0.15 * k);
        // The first mode has level 1; with a tilt of 3 dB a mode one octave higher gets 0.71.
        const double level = std::pow(10.0, -s.tiltDb * std::log2(hz / s.topHz) / 20.0);
        addMode(h, hz, q, level);
        // With a spread of 1.42 the first two ratios are about 1.48 and 1.34, so 190 Hz leads to
        // 282 and then 376 Hz.
        hz *= s.spread * (1.0 + 0.06 * std::sin(2.3 * (k + 1)));
    }
    // Filtering after the fade would smear energy back into the last taps, and scaling has to come
    // last because both steps change the energy.
    lowPass(h, s.highHz);
    fadeOut(h);
    double energy = 0.0;
    for (double v : h)
        energy += v * v;
    // A sum without energy stays silent instead of dividing by zero.
    const double scale = energy > 0.0 ? 1.0 / std::sqrt(energy) : 0.0;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = i < h.size() ? static_cast<float>(h[i] * scale) : 0.0f;
}

const BodyResponses& BodyResponses::get()
{
    static const BodyResponses responses = make();
    return responses;
}

const BodyResponses::Body* BodyResponses::imageBody(int i) const noexcept
{
    const Body* bodies[] = {&acousticTypeDreadnough, &acousticTypeOrchestra, &acousticTypeConcert,
                            &acousticTypeJumbo,      &acousticTypeNylon,     &acousticTypeBluegrass};
    // Indices are clamped, so -1 gives the first body and 9 the last.
    return bodies[i < 0 ? 0 : (i > 5 ? 5 : i)];
}

const BodyResponses::Body* BodyResponses::proBody(int i) const noexcept
{
    const Body* bodies[] = {&guitarTypeStandard, &guitarTypeJumbo,       &guitarTypeEnhanced,
                            &guitarTypePeizo,    &guitarTypeDreadnought, &guitarTypeBluegrass};
    return bodies[i < 0 ? 0 : (i > 5 ? 5 : i)];
}

int BodyResponses::selectorIndex(float value) noexcept
{
    const double v = value;
    // For example, 0.002 is not below 0.0005 or 0.0015 but is below 0.0025, so it selects 2.
    for (int k = 0; k < 5; ++k)
        if (v < 0.0005 + 0.001 * k)
            return k;
    return 5;
}
