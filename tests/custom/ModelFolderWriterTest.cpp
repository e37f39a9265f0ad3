/*
 * Checks that replacing a model folder is all or nothing. Files are collected with addFile and
 * written by commitReplacing, which either swaps in a folder holding just those files or returns
 * false and leaves the old one as it was. SetUp builds the old folder anew for each test.
 */
#include "custom/ModelFolderWriter.h"
#include "ModelTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
class ModelFolderWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Leftovers of an earlier run would spoil the count of entries beside the listing folder.
        fs::remove_all(root);
        fs::create_directories(model);
        std::ofstream(model / "data.json") << "old";
        std::ofstream(model / "stale.txt") << "old";
    }

    // `model` is built from `root`, so `root` has to be declared first.
    const fs::path root = fs::path(testRoot()) / "writer";
    const fs::path model = root / "GlobalPresets" / "custom" / "PEDAL";
};

TEST_F(ModelFolderWriterTest, AReplacementSwapsTheWholeFolder)
{
    ModelFolderWriter writer(model.string(), true);
    writer.addFile("data.json", "new");
    ASSERT_TRUE(writer.commitReplacing());
    std::ifstream in(model / "data.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    // This file was never added to the writer, so it shows that the folder was exchanged and not
    // merged.
    EXPECT_FALSE(fs::exists(model / "stale.txt"));
    // Nothing is left beside the listing folder.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(model.parent_path().parent_path()), fs::directory_iterator()),
        1);
}

TEST_F(ModelFolderWriterTest, AReplacementThatCannotBeWrittenKeepsTheOldFolder)
{
    ModelFolderWriter writer(model.string(), true);
    writer.addFile("data.json", "new");
    // The subfolder "missing" is not created by the test, so this file cannot be written. The good
    // file before it must not reach the old folder either.
    writer.addFile("missing/icon.png", "x");
    EXPECT_FALSE(writer.commitReplacing());
    std::ifstream in(model / "data.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_TRUE(fs::exists(model / "stale.txt"));
}
} // namespace
