// Golden outputs of the clipping stages, which have no closed form: 300 samples of a plucked
// string at 48 kHz after 0.2 s of warm-up, for each clipper of each stage (see GoldenFile for
// the tolerance and VEXA_REGENERATE_GOLDEN).
#include "fx/FxFamilyTest.h"
#include "support/GoldenFile.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace vexa::test;

constexpr int kWarmUp = 9600;
constexpr int kKept = 300;

struct Case
{
    const char* name; // file name
    const char* id;
    // Parameter index and value, applied in order before power-on; an empty list leaves the effect
    // on its defaults.
    std::vector<std::pair<int, float>> settings;
};

// Clipper n is chosen by the code (4 - n) / 1000, held in parameter 8 for VD.PreDist and parameter
// 5 for VD.PostDist: 0.003 gives clipper 1. Rows without settings depend on the default clipper,
// so a changed default changes what they render.
const Case kCases[] = {
    {"VD.PreDist.clipper0", "VD.PreDist", {}},
    {"VD.PreDist.clipper1", "VD.PreDist", {{8, 0.003f}, {4, 0.0f}}},
    {"VD.PreDist.clipper2", "VD.PreDist", {{8, 0.002f}, {7, 0.8f}}},
    {"VD.PreDist.clipper3", "VD.PreDist", {{8, 0.001f}, {6, 0.8f}, {9, 1.0f}, {10, 0.3f}}},
    {"VD.PreDist.clipper4", "VD.PreDist", {{8, 0.0f}, {2, 1.0f}, {3, 0.4f}}},
    {"VD.PostDist.clipper0", "VD.PostDist", {{5, 0.004f}, {9, 1.0f}, {10, 0.7f}}},
    {"VD.PostDist.clipper1", "VD.PostDist", {{5, 0.003f}, {6, 0.8f}, {8, 0.3f}}},
    {"VD.PostDist.clipper2", "VD.PostDist", {{5, 0.002f}, {10, 0.2f}}},
    {"VD.PostDist.clipper3", "VD.PostDist", {{5, 0.001f}, {12, 0.6f}, {7, 0.7f}}},
    {"VD.PostDist.clipper4", "VD.PostDist", {}},
};

std::vector<float> render(const Case& c)
{
    // The global rate is set before the effect is built, so that coefficients derived at
    // construction match the 48 kHz signal.
    LibCommon::sampleRate = 48000.0f;
    FxHarness fx(c.id, 48000.0f, 1);
    for (const auto& [index, value] : c.settings)
        fx.fx().setParameter(index, value);
    fx.powerOn(true, 128);
    const Signal out = fx.process({SignalGenerator::pluck(48000.0, 110.0, kWarmUp + kKept, 5)}, 128);
    return std::vector<float>(out[0].begin() + kWarmUp, out[0].end());
}

class VexaDistGolden : public FxFamilyTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(VexaDistGolden, MatchesTheStoredOutput)
{
    const GoldenFile golden(std::string(VEXA_DRIVE_GOLDEN_DIR) + "/" + GetParam().name + ".txt",
                            GetParam().name);
    ASSERT_TRUE(golden.compareOrWrite(render(GetParam()), kWarmUp));
    // A run that has just written its reference has checked nothing, so it reports a skip instead
    // of a pass.
    if (GoldenFile::regenerating())
        GTEST_SKIP() << "wrote " << golden.path();
}

// GoogleTest accepts only letters, digits and underscores here: "VD.PreDist.clipper0" becomes
// "VD_PreDist_clipper0". Names must stay distinct after the replacement.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == '.')
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Stages, VexaDistGolden, ::testing::ValuesIn(kCases), caseName);
} // namespace
