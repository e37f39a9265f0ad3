/*
 * Saves a processor's state to disk and loads it back, covering the plain round trip, a save that
 * cannot complete and files that are missing or hold no valid state. The tests share one folder
 * under the test root but use different file names, and each gets a new processor.
 */
#include "app/StateFile.h"

#include "shell/CVAudioProcessor.h"

#include "AppTestFolders.h"
#include "ModelTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
class StateFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prepareAppTestFolders(); }

    void SetUp() override { fs::create_directories(folder); }

    juce::File file(const std::string& name) const { return juce::File(folder + "/" + name); }

    std::string folder = testRoot() + "/states";
    CVAudioProcessor processor;
};
} // namespace

TEST_F(StateFileTest, TheSavedFileIsThePluginState)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    ASSERT_TRUE(StateFile::save(processor, file("a.state")));
    juce::MemoryBlock saved;
    ASSERT_TRUE(file("a.state").loadFileAsData(saved));
    EXPECT_EQ(saved, state);
    // The terminating NUL is part of the state and has to reach the file too.
    EXPECT_EQ(static_cast<const char*>(saved.getData())[saved.getSize() - 1], '\0');
    EXPECT_TRUE(StateFile::load(processor, file("a.state")));
}

TEST_F(StateFileTest, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    // A directory in the target's place: the rename over it fails after the bytes were written.
    fs::create_directories(folder + "/taken.state/inside");
    // A directory that is not empty cannot be replaced by a rename.
    EXPECT_FALSE(StateFile::save(processor, file("taken.state")));
    EXPECT_TRUE(fs::is_directory(folder + "/taken.state/inside"));
    // The failed save must also remove its temporary file.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(StateFileTest, LoadingRefusesMissingFilesAndIgnoresInvalidState)
{
    EXPECT_FALSE(StateFile::load(processor, file("missing.state")));
    std::ofstream(folder + "/broken.state") << "{ not json";
    juce::MemoryBlock before, after;
    processor.getStateInformation(before);
    // The result tells whether the file could be read, not whether its content was accepted:
    // broken JSON yields true and leaves the state as before.
    EXPECT_TRUE(StateFile::load(processor, file("broken.state")));
    processor.getStateInformation(after);
    EXPECT_EQ(after, before);
}
