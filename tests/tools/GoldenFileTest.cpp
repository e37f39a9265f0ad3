// The golden-file helper of the tests that compare with stored audio.
#include "support/GoldenFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using vexa::test::GoldenFile;

namespace
{
// A temporary folder and VEXA_REGENERATE_GOLDEN put back as they were.
class GoldenFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* v = std::getenv("VEXA_REGENERATE_GOLDEN"))
            saved = v;
        // The test's name is part of the folder, so tests of this fixture running at the same time
        // do not share files.
        dir = std::filesystem::temp_directory_path() /
              ("vexa-golden-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }

    void TearDown() override
    {
        // An unset variable and an empty one differ, hence the optional: what was unset is removed
        // again, not set to "".
        if (saved)
            setenv("VEXA_REGENERATE_GOLDEN", saved->c_str(), 1);
        else
            unsetenv("VEXA_REGENERATE_GOLDEN");
        std::filesystem::remove_all(dir);
    }

    static void regenerate(bool on) { setenv("VEXA_REGENERATE_GOLDEN", on ? "1" : "0", 1); }

    // With empty text no file is created and only the path comes back, which the missing-file case
    // and the writing tests rely on.
    std::string file(const std::string& name, const std::string& text = "") const
    {
        const std::string path = (dir / name).string();
        if (!text.empty())
            std::ofstream(path) << text;
        return path;
    }

    static std::string contents(const std::string& path)
    {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    std::filesystem::path dir;
    std::optional<std::string> saved;
};

const std::vector<float> kRun = {0.5f, -0.25f, 0.1f, 1.0f / 3.0f};
} // namespace

TEST_F(GoldenFileTest, RegeneratesThenMatchesWithinTheRelativeTolerance)
{
    const GoldenFile golden(file("a.txt"), "a: pluck");
    regenerate(true);
    ASSERT_TRUE(golden.compareOrWrite(kRun));
    EXPECT_EQ(contents(golden.path()), "# a: pluck\n0.5\n-0.25\n0.100000001\n0.333333343\n");
    regenerate(false);
    EXPECT_TRUE(golden.compareOrWrite(kRun, 100));
    std::vector<float> near = kRun;
    // An offset of 0.000045, just inside the tolerance.
    near[3] += 0.9f * GoldenFile::kRelativeTolerance * 0.5f; // the stored peak is 0.5
    EXPECT_TRUE(golden.compareOrWrite(near, 100));
    std::vector<float> off = kRun;
    // An offset of 0.000055, just outside. The far larger error at index 3 must not be the one
    // reported, since the comparison stops at the first difference.
    off[2] += 1.1f * GoldenFile::kRelativeTolerance * 0.5f;
    off[3] = -1.0f;
    const auto result = golden.compareOrWrite(off, 100);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(golden.path() + ":4: sample 102 is"), std::string::npos)
        << result.message();
}

TEST_F(GoldenFileTest, AFileWithoutHeaderIsWrittenBare)
{
    const GoldenFile golden(file("b.txt"));
    regenerate(true);
    ASSERT_TRUE(golden.compareOrWrite({0.5f}));
    EXPECT_EQ(contents(golden.path()), "0.5\n");
}

TEST_F(GoldenFileTest, FailuresNameTheFileAndTheReason)
{
    // Set explicitly, since a run started with the variable at "1" would write these files instead
    // of failing on them.
    regenerate(false);
    struct Case
    {
        std::string name, text, expected;
    };
    // Each case stops at a different step. "bad.txt" fails while being read, before its samples
    // are counted; "silent.txt" holds four samples to pass the length check, and its peak of
    // 0.0001 is below kSilentPeak.
    const std::vector<Case> cases = {
        {"missing.txt", "", "missing " + file("missing.txt") + " (VEXA_REGENERATE_GOLDEN=1 rewrites it"},
        {"short.txt", "# x\n0.5\n", file("short.txt") + " holds 1 samples, the run made 4"},
        {"bad.txt", "# x\n0.5\n-0.25\nnan?\n0.3\n", file("bad.txt") + ":4: not a sample: \"nan?\""},
        {"silent.txt", "0\n0.0001\n0\n0\n", file("silent.txt") + " is (nearly) silent"},
    };
    for (const Case& c : cases)
    {
        // file() runs again here with the text and creates the file; the calls in the table only
        // built the expected paths.
        const auto result = GoldenFile(file(c.name, c.text)).compareOrWrite(kRun);
        EXPECT_FALSE(result) << c.name;
        EXPECT_NE(std::string(result.message()).find(c.expected), std::string::npos) << result.message();
    }
}
