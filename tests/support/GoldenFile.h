#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa::test
{
// Stored output of a model with no closed form: one channel, one sample a line ("%.9g", which
// gives a float back exactly), lines starting with "#" are comments. With
// VEXA_REGENERATE_GOLDEN=1 in the environment the test rewrites the file instead of comparing
// (review the diff before committing it).
//
// Tolerance: a sample matches when it is within kRelativeTolerance of the stored file's peak
// magnitude (80 dB below the peak): far above the rounding differences between compilers and
// optimisation levels, far below any audible change of a model. A stored file whose peak is
// under kSilentPeak pins nothing and fails.
//
//     const GoldenFile golden(dir + "/" + id + ".txt", "pluck at 44.1 kHz");
//     ASSERT_TRUE(golden.compareOrWrite(out, kWarmUp));
//     if (GoldenFile::regenerating())
//         GTEST_SKIP() << "wrote " << golden.path();
class GoldenFile
{
public:
    static constexpr float kRelativeTolerance = 1e-4f;
    static constexpr float kSilentPeak = 1e-3f;

    // `header`, when not empty, is written as the file's first line, after "# ".
    explicit GoldenFile(std::string path, std::string header = "");

    // Whether VEXA_REGENERATE_GOLDEN is "1".
    static bool regenerating();
    const std::string& path() const noexcept { return filePath; }

    // Rewrites the file when regenerating(), else compares `samples` with it. `firstSample` is
    // the index of samples[0] in the run, for the messages; a difference names the file, the line
    // and the run's index of the first differing sample.
    ::testing::AssertionResult compareOrWrite(const std::vector<float>& samples, int firstSample = 0) const;
    // The same for a document that must stay byte for byte what it is (no header, no
    // tolerance); a difference names the first line that differs.
    ::testing::AssertionResult compareOrWriteText(const std::string& text) const;

private:
    ::testing::AssertionResult write(const std::vector<float>& samples) const;
    ::testing::AssertionResult compare(const std::vector<float>& samples, int firstSample) const;
    // The stored samples and the file line of each.
    ::testing::AssertionResult read(std::vector<float>& stored, std::vector<int>& lines) const;

    std::string filePath;
    std::string header;
};
} // namespace vexa::test
