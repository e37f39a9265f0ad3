/*
 * Runs the same voices through two implementations of one low-pass and bounds the largest
 * difference between any two matching samples. One path keeps its filter state in lanes of four
 * voices and writes it back to the FiltBiQuad objects only on request; the other works on those
 * objects directly. Each combination of rate, group count and cutoff starts from fresh filters and
 * filters a second of signal in place. The sample rate is global, so it is set before the filters
 * are designed and put back after the test.
 */
#include "fx/modulation/VoiceLowPasses.h"

#include "platform/VectorKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
class VoiceLowPasses : public ::testing::Test
{
protected:
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
};

// Eight buffers of a second of noise and a sine, each of its own level and pitch.
std::array<std::vector<float>, 8> voices(size_t n, double rate)
{
    // The fixed seed makes each call return the same signals, while one generator running on
    // through all eight voices gives each its own noise.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::array<std::vector<float>, 8> out;
    for (size_t k = 0; k < out.size(); ++k)
    {
        out[k].resize(n);
        // Pitches run from 55 Hz for the first voice to 440 Hz for the eighth, so a mix-up of
        // lanes changes the output.
        const double hz = 55.0 * static_cast<double>(k + 1);
        for (size_t i = 0; i < n; ++i)
            out[k][i] = 0.3f * noise(random) +
                        0.6f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    }
    return out;
}
} // namespace

// The fused low-passes against processFour and processEight on the same input, the state carried
// across blocks of several lengths, at the lowest and highest cutoffs and Qs the octaver sets; the
// design moves to the other case's halfway, the fused state handed back first as the octaver does.
TEST_F(VoiceLowPasses, AgreeWithTheBaselineLanesWithinRounding)
{
    // The fused code needs AVX2 and FMA instructions, which would fault on a processor without
    // them.
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no AVX2 with FMA here";
    float worst = 0.0f;
    for (double rate : {44100.0, 96000.0})
        for (int groups : {1, 2})
            for (auto [fc, q] : {std::pair{1000.0f, 4.0f}, {4000.0f, 0.7f}})
            {
                LibCommon::sampleRate = static_cast<float>(rate);
                const auto n = static_cast<size_t>(rate);
                // Both paths filter in place, so each gets its own copy of the same input.
                auto fusedOut = voices(n, rate), plainOut = fusedOut;
                std::array<FiltBiQuad, 8> fusedFilters, plainFilters;
                avx2::VoiceLowPassLanes kept[2];
                avx2::VoiceLowPassLanes* const lanes[2] = {&kept[0], &kept[1]};
                FiltBiQuad* fused[8];
                FiltBiQuad* plain[8];
                float* fusedBuffers[8];
                float* plainBuffers[8];
                for (size_t k = 0; k < 8; ++k)
                {
                    fusedFilters[k].setLP(0.0f, fc, q);
                    plainFilters[k].setLP(0.0f, fc, q);
                    fused[k] = &fusedFilters[k];
                    plain[k] = &plainFilters[k];
                }
                // Lengths from a single sample up, some of them odd, so that blocks also end off
                // any vector width.
                const size_t lengths[] = {1, 3, 37, 64, 128, 511};
                bool moved = false;
                for (size_t at = 0, b = 0; at < n; ++b)
                {
                    // Happens once, at the first block boundary at or past the middle.
                    if (!moved && at >= n / 2)
                    {
                        moved = true;
                        for (size_t g = 0; g < 2; ++g)
                            avx2::handBack(kept[g], fused + 4 * g);
                        for (size_t k = 0; k < 8; ++k)
                        {
                            // Swaps the two designs: 1000 Hz with Q 4 becomes 4000 Hz with 0.7,
                            // and the reverse.
                            fusedFilters[k].setLP(0.0f, 5000.0f - fc, 4.7f - q);
                            plainFilters[k].setLP(0.0f, 5000.0f - fc, 4.7f - q);
                        }
                    }
                    const size_t m = std::min(lengths[b % 6], n - at);
                    for (size_t k = 0; k < 8; ++k)
                    {
                        fusedBuffers[k] = fusedOut[k].data() + at;
                        plainBuffers[k] = plainOut[k].data() + at;
                    }
                    avx2::voiceLowPasses(lanes, fused, fusedBuffers, groups, static_cast<unsigned>(m));
                    if (groups == 2)
                        FiltBiQuad::processEight(plain, plainBuffers, static_cast<unsigned>(m));
                    else
                        FiltBiQuad::processFour(plain, plainBuffers, static_cast<unsigned>(m));
                    at += m;
                }
                // With one group only the first four voices were filtered, so only those are
                // compared.
                for (size_t k = 0; k < 4 * static_cast<size_t>(groups); ++k)
                    for (size_t i = 0; i < n; ++i)
                        worst = std::max(worst, std::fabs(fusedOut[k][i] - plainOut[k][i]));
            }
    // Not an exact match: a fused multiply-add rounds once where a separate multiply and add round
    // twice.
    EXPECT_LE(worst, 1e-5f);
}
