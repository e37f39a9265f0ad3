// Every model's output at its defaults pinned by a small golden file: a plucked string at
// 44.1 kHz in blocks of 128, the 256 samples after 8192 of warm-up. VEXA_REGENERATE_GOLDEN=1
// rewrites the files (review the diff); otherwise a missing or different file fails.
#include "fx/amps/AmpTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

constexpr float kRate = 44100.0f;
constexpr int kWarmUp = 8192;
constexpr int kKept = 256;
constexpr int kBlockSize = 128;

std::string goldenPath(const std::string& id)
{
    return std::string(VEXA_AMPS_GOLDEN_DIR) + "/" + id + ".txt";
}

bool regenerating()
{
    const char* v = std::getenv("VEXA_REGENERATE_GOLDEN");
    return v != nullptr && std::string(v) == "1";
}

std::vector<float> render(const std::string& id)
{
    LibCommon::sampleRate = kRate;
    FxHarness fx(id, kRate, 1);
    fx.powerOn(true, kBlockSize);
    const Signal in = {SignalGenerator::pluck(kRate, 110.0, kWarmUp + kKept, 1, 0.5f)};
    const Signal out = fx.run(in, kBlockSize);
    return {out[0].end() - kKept, out[0].end()};
}

void write(const std::string& id, const std::vector<float>& x)
{
    std::ofstream f(goldenPath(id));
    f << "# " << id << ": defaults, pluck 110 Hz at 44100 Hz, blocks of " << kBlockSize << ", samples "
      << kWarmUp << " to " << kWarmUp + kKept - 1 << "\n";
    char line[32];
    for (float v : x)
    {
        std::snprintf(line, sizeof line, "%.9g\n", static_cast<double>(v));
        f << line;
    }
}

std::vector<float> read(const std::string& id)
{
    std::ifstream f(goldenPath(id));
    std::vector<float> x;
    std::string line;
    while (std::getline(f, line))
        if (!line.empty() && line[0] != '#')
            x.push_back(std::stof(line));
    return x;
}

class AmpGolden : public AmpTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(AmpGolden, OutputAtDefaults)
{
    const std::string id = GetParam();
    const std::vector<float> out = render(id);
    if (regenerating())
    {
        write(id, out);
        GTEST_SKIP() << "wrote " << goldenPath(id);
    }
    const std::vector<float> golden = read(id);
    ASSERT_EQ(golden.size(), out.size()) << goldenPath(id) << ": regenerate with VEXA_REGENERATE_GOLDEN=1";
    float top = 0.0f;
    for (float v : golden)
        top = std::max(top, std::fabs(v));
    ASSERT_GT(top, 1e-3f) << "the golden output is (nearly) silent";
    const float tolerance = 1e-5f * top;
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], golden[i], tolerance) << "sample " << kWarmUp + static_cast<int>(i);
}

INSTANTIATE_TEST_SUITE_P(British, AmpGolden, ::testing::ValuesIn(kBritishAmps));
} // namespace
