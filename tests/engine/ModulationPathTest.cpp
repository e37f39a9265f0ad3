// Tempo-synced modulation placed through the signal-path facade and run as the engine runs the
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
// Mean distance between the gain's dips over a steady input, from frame `from`: the middles of
// the stretches below the swing's midpoint.
double minimumSpacing(const std::vector<float>& out, long from, long to)
{
    const auto [lo, hi] = std::minmax_element(out.begin() + from, out.begin() + to);
    const float middle = 0.5f * (*lo + *hi);
    std::vector<double> at;
    long start = -1;
    for (long k = from; k < to; ++k)
    {
        const bool below = out[static_cast<size_t>(k)] < middle;
        if (below && start < 0)
            start = k;
        else if (!below && start >= 0)
        {
            if (start > from)
                at.push_back(0.5 * static_cast<double>(start + k - 1));
            start = -1;
        }
    }
    if (at.size() < 2)
        return 0.0;
    return (at.back() - at.front()) / static_cast<double>(at.size() - 1);
}

// The path run as the engine runs it, in blocks, both channels fed input(frame); channel 0 of
// the output collected (the input while the path leaves the block unwritten).
class PathRun
{
public:
    explicit PathRun(KeltoSoundFlowModel& m) : model(m), block(kFrames) {}

    template <class Input> void until(long frames, Input&& input)
    {
        for (; n < frames; n += kFrames)
        {
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < kFrames; ++k)
                    block.inputs[c][k] = input(n + k);
            const bool wrote = model.Process(block.param());
            for (int k = 0; k < kFrames; ++k)
                out.push_back(block.heard(0, k, wrote));
        }
    }
    void setTempo(double bpm)
    {
        model.systemParam.bpm = bpm;
        model.onSystemParamChanged(model.systemParam);
    }

    std::vector<float> out;

private:
    KeltoSoundFlowModel& model;
    TestBlock block;
    long n = 0;
};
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

    PathRun run(model);
    const auto impulses = [](long frame) { return frame % kSpacing == 0 ? 1.0f : 0.0f; };
    run.until(3 * kRate, impulses);
    const double before = sweepPeriod(delays(run.out, kRate, 3 * kRate));
    run.setTempo(90.0);
    run.until(6 * kRate, impulses);
    const double after = sweepPeriod(delays(run.out, 4 * kRate, 6 * kRate));
    EXPECT_NEAR(before, 0.375 * kRate, 0.02 * 0.375 * kRate);
    EXPECT_NEAR(after, 0.5 * kRate, 0.02 * 0.5 * kRate);
}

// The tremolo's gain has its minima every half oscillator period: a quarter note at 120 bpm
// (2 Hz) gives 12,000 frames at 48 kHz, at 100 bpm 14,400.
TEST(ModulationPath, SyncedTremoloFollowsTheEngineTempo)
{
    ::testing::internal::CaptureStdout(); // the tremolo's trace lines
    FacadeRig rig;
    KeltoSoundFlowModel& model = rig.model();
    model.systemParam = settings(kRate, kFrames, 2, 120.0);
    model.onSystemParamChanged(model.systemParam);
    CFxMidiDeco* tremolo = rig.add(0, 0, "KELTO.Tremulator");
    ASSERT_NE(tremolo, nullptr);
    tremolo->setParameter(2, 1.0f);
    tremolo->setParameter(1, 0.42f);
    ASSERT_EQ(tremolo->getParameterText(1), L"1/4");

    PathRun run(model);
    const auto steady = [](long) { return 0.5f; };
    run.until(3 * kRate, steady);
    const double before = minimumSpacing(run.out, kRate, 3 * kRate);
    run.setTempo(100.0);
    run.until(6 * kRate, steady);
    const double after = minimumSpacing(run.out, 4 * kRate, 6 * kRate);
    ::testing::internal::GetCapturedStdout();
    EXPECT_NEAR(before, 12000.0, 5.0);
    EXPECT_NEAR(after, 14400.0, 5.0);
}
} // namespace vexa::test
