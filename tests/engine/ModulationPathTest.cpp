// A tempo-synced chorus placed through the signal-path facade and run as the engine runs the
// path: its sweep follows the engine's tempo.
#include "FacadeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vexa::test
{
namespace
{
constexpr int kRate = 48000;
constexpr int kFrames = 128;
constexpr int kSpacing = 1000; // frames between input impulses

// Delay of each impulse (frames from input to the output's peak), at the peak's time.
struct DelayPoint
{
    double at;
    double delay;
};

std::vector<DelayPoint> delays(const std::vector<float>& out, long first, long end)
{
    std::vector<DelayPoint> points;
    for (long n = first; n + kSpacing < end; n += kSpacing)
    {
        long best = n + 1;
        for (long k = n + 1; k < n + kSpacing; ++k)
            if (std::fabs(out[static_cast<size_t>(k)]) > std::fabs(out[static_cast<size_t>(best)]))
                best = k;
        points.push_back({static_cast<double>(best), static_cast<double>(best - n)});
    }
    return points;
}

// Mean time between upward crossings of the sweep's middle.
double sweepPeriod(const std::vector<DelayPoint>& points)
{
    const auto [lo, hi] =
        std::minmax_element(points.begin(), points.end(),
                            [](const DelayPoint& a, const DelayPoint& b) { return a.delay < b.delay; });
    const double middle = 0.5 * (lo->delay + hi->delay);
    std::vector<double> crossings;
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i - 1].delay < middle && points[i].delay >= middle)
        {
            const double f = (middle - points[i - 1].delay) / (points[i].delay - points[i - 1].delay);
            crossings.push_back(points[i - 1].at + f * (points[i].at - points[i - 1].at));
        }
    if (crossings.size() < 2)
        return 0.0;
    return (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
}
} // namespace

TEST(ModulationPath, SyncedChorusSweepFollowsTheEngineTempo)
{
    FacadeRig rig;
    KeltoSoundFlowModel& model = rig.model();
    model.systemParam = settings(kRate, kFrames, 2, 120.0);
    model.onSystemParamChanged(model.systemParam);
    CFxMidiDeco* chorus = rig.add(0, 0, "KELTO.StereoChorusRack");
    ASSERT_NE(chorus, nullptr);
    chorus->setParameter(20, 1.0f); // link: section B follows
    chorus->setParameter(18, 1.0f); // sync
    chorus->setParameter(0, 0.5f);  // 1/8d: 0.375 s at 120 bpm, 0.5 s at 90
    chorus->setParameter(1, 1.0f);  // 2 ms depth
    chorus->setParameter(3, 0.0f);  // one voice a section
    chorus->setParameter(10, 0.0f);
    ASSERT_EQ(chorus->getParameterText(0), L"1/8d");

    TestBlock block(kFrames);
    std::vector<float> out;
    long n = 0;
    const auto run = [&](long until)
    {
        for (; n < until; n += kFrames)
        {
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < kFrames; ++k)
                    block.inputs[c][k] = (n + k) % kSpacing == 0 ? 1.0f : 0.0f;
            const bool wrote = model.Process(block.param());
            for (int k = 0; k < kFrames; ++k)
                out.push_back(wrote ? block.out(0, k) : block.in(0, k));
        }
    };
    run(3 * kRate);
    const double before = sweepPeriod(delays(out, kRate, 3 * kRate));
    model.systemParam.bpm = 90.0;
    model.onSystemParamChanged(model.systemParam);
    run(6 * kRate);
    const double after = sweepPeriod(delays(out, 4 * kRate, 6 * kRate));
    EXPECT_NEAR(before, 0.375 * kRate, 0.02 * 0.375 * kRate);
    EXPECT_NEAR(after, 0.5 * kRate, 0.02 * 0.5 * kRate);
}
} // namespace vexa::test
