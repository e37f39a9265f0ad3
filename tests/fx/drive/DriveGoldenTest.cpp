// Golden outputs of the nonlinear drive models, which have no closed form: 300 samples of a
// plucked string at 48 kHz after 0.2 s of warm-up, at the default settings (see GoldenFile for
// the tolerance and VEXA_REGENERATE_GOLDEN).
#include "DriveTestIds.h"
#include "fx/FxFamilyTest.h"
#include "support/GoldenFile.h"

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
    const GoldenFile golden(std::string(VEXA_DRIVE_GOLDEN_DIR) + "/" + GetParam() + ".txt");
    ASSERT_TRUE(golden.compareOrWrite(render(GetParam()), kWarmUp));
    if (GoldenFile::regenerating())
        GTEST_SKIP() << "wrote " << golden.path();
}

INSTANTIATE_TEST_SUITE_P(Drive, DriveGolden, ::testing::ValuesIn(kIds), idTestName);

// The fuzzes, muffs and overdrives; the octave fuzz's output depends on the pitch-shifting
// library's version, so its pieces are checked on their own instead (FuzzModelsTest).
const char* const kFuzzOverdriveGoldenIds[] = {
    "KELTO.Fuzz",
    "Fuzz",
    "MaestroBassmaster",
    "GuitarMuff",
    "KELTO.HarmonixBigMuff",
    "BassBigMuff",
    "KELTO.KlonCentaur",
    "KELTO.ShredMaster",
    "KELTO.BassOverdrive",
    "KELTO.FulltoneOCD",
    "KELTO.BKTubeDriver",
};
INSTANTIATE_TEST_SUITE_P(FuzzOverdrive, DriveGolden, ::testing::ValuesIn(kFuzzOverdriveGoldenIds),
                         idTestName);
INSTANTIATE_TEST_SUITE_P(Pedals, DriveGolden, ::testing::ValuesIn(kPedalIds), idTestName);
} // namespace
