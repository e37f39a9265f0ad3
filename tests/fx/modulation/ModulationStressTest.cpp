// Rates automated hard: each movement effect runs 30 s at 48 kHz while its rate (or speed, or
// carrier) jumps between 0 and 1 every 37 ms. The output stays finite and, under the address
// sanitizer, every read stays inside its line; the rotors' running delays stay in range.
#include "fx/FxFamilyTest.h"

#include "DirectRun.h"
#include "fx/modulation/FxLeslie.h"
#include "fx/modulation/FxUniVibe.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

constexpr float kRate = 48000.0f;
constexpr int kBlock = 111;
constexpr int kBlocksPerJump = 16; // 1,776 frames: 37 ms
constexpr int kSeconds = 30;

struct Row
{
    std::string id;
    int rateIndex;
    int setupIndex = -1; // a parameter set to 0 first (the rotor mode)
};

const Row kRows[] = {
    {"KELTO.EVH117", 2},     {"KELTO.Flanger", 0},
    {"Flanger", 0},          {"KELTO.FlangerPro", 0},
    {"KELTO.Tremulator", 1}, {"Tremolator", 1},
    {"Tremolo", 0},          {"KELTO.TremoloStereo", 2},
    {"KELTO.MicroVibe", 0},  {"MiniVibe", 0},
    {"UniVibe", 0, 1},       {"Vibrato01", 0},
    {"Leslie01", 0},         {"KELTO.MoogRingModulator", 6},
};

class ModulationStress : public FxFamilyTest, public ::testing::WithParamInterface<Row>
{
};

TEST_P(ModulationStress, RateJumpsKeepEverythingInRange)
{
    const Row& row = GetParam();
    auto fx = started(row.id, kRate);
    if (row.setupIndex >= 0)
        fx->fx().setParameter(row.setupIndex, 0.0f);
    const Signal noise = both(SignalGenerator::noise(kBlock, 21, 0.5f));
    const float* in[2] = {noise[0].data(), noise[1].data()};
    const int blocks = kSeconds * static_cast<int>(kRate) / kBlock;
    for (int b = 0; b < blocks; ++b)
    {
        if (b % kBlocksPerJump == 0)
            fx->fx().setParameter(row.rateIndex, (b / kBlocksPerJump) % 2 == 0 ? 1.0f : 0.0f);
        float* const* out = fx->processBlock(in, 2, kBlock);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
                ASSERT_TRUE(std::isfinite(out[c][i])) << "block " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Movement, ModulationStress, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& param)
                         {
                             std::string name = param.param.id;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// The rotors' delays are running sums: automated, they stay inside their lines.
template <class Fx> void checkRotorDelays(Fx& fx, const DopplerRotor& rotor)
{
    const Signal noise = {SignalGenerator::noise(kBlock, 4, 0.5f)};
    for (int b = 0; b < kSeconds * static_cast<int>(kRate) / kBlock; ++b)
    {
        if (b % kBlocksPerJump == 0)
            fx.setParameter(0, (b / kBlocksPerJump) % 2 == 0 ? 1.0f : 0.0f);
        runDirect(fx, noise, kBlock);
        for (int k = 0; k < 2; ++k)
        {
            ASSERT_GE(rotor.delay(k), 0.0f);
            ASSERT_LE(rotor.delay(k), static_cast<float>(rotor.length() - 1));
        }
    }
}

TEST_F(FxFamilyTest, RotorDelaysStayInsideTheirLines)
{
    LibCommon::sampleRate = kRate;
    auto leslie = switchedOn<FxLeslie>();
    checkRotorDelays(*leslie, leslie->taps());
    auto vibe = switchedOn<FxUniVibe>();
    vibe->setParameter(1, 0.0f);
    checkRotorDelays(*vibe, vibe->rotorTaps());
}
} // namespace
