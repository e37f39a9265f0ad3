// Golden outputs of the nonlinear drive models, which have no closed form: 300 samples of a
// plucked string at 48 kHz after 0.2 s of warm-up, at the default settings. Run with
// VEXA_REGENERATE_GOLDEN=1 to rewrite the files on purpose, then review them as a diff.
#include "DriveTestIds.h"
#include "fx/FxFamilyTest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

constexpr int kWarmUp = 9600;
constexpr int kKept = 300;

// The TS9-template siblings sound exactly like "DistortionTS9" (see DriveModelsTest).
const char* const kIds[] = {
    "KELTO.TS9",          "DistortionTS9",  "OverdriveVorn",        "DistortionDrask",
    "KELTO.Axis",         "KELTO.Octavia",  "KELTO.OctaviaClassic", "KELTO.VoodooAxe",
    "KELTO.Page1Classic", "KELTO.Spitfire", "KELTO.Voodoo1",        "KELTO.VoodooBlues",
};

std::string goldenPath(const std::string& id)
{
    return std::string(VEXA_DRIVE_GOLDEN_DIR) + "/" + id + ".txt";
}

std::vector<float> render(const std::string& id)
{
    LibCommon::sampleRate = 48000.0f;
    FxHarness fx(id, 48000.0f, 1);
    fx.powerOn(true, 128);
    const Signal out = fx.process({SignalGenerator::pluck(48000.0, 110.0, kWarmUp + kKept, 5)}, 128);
    return std::vector<float>(out[0].begin() + kWarmUp, out[0].end());
}

class DriveGolden : public FxFamilyTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(DriveGolden, MatchesTheStoredOutput)
{
    const std::vector<float> y = render(GetParam());
    const std::string path = goldenPath(GetParam());
    const char* regenerate = std::getenv("VEXA_REGENERATE_GOLDEN");
    if (regenerate != nullptr && std::string(regenerate) == "1")
    {
        std::ofstream file(path);
        char line[32];
        for (float v : y)
        {
            std::snprintf(line, sizeof line, "%.9g\n", static_cast<double>(v));
            file << line;
        }
        ASSERT_TRUE(file.good()) << path;
        return;
    }
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << "missing " << path << " (VEXA_REGENERATE_GOLDEN=1 makes it)";
    std::vector<float> expected;
    for (float v; file >> v;)
        expected.push_back(v);
    ASSERT_EQ(expected.size(), y.size());
    EXPECT_TRUE(closeSamples({y}, {expected}, 1e-4f));
}

INSTANTIATE_TEST_SUITE_P(Drive, DriveGolden, ::testing::ValuesIn(kIds), idTestName);
} // namespace
