// A save killed mid-way (SIGKILL, as a crash or a forced quit does) leaves the preset whole,
// old or new, and the next start removes what it left behind.
#include "FacadeTestSupport.h"

#include "model/AtomicFile.h"
#include "model/ProductHelper.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

using namespace vexa::test;
namespace fs = std::filesystem;

namespace
{
int temporariesIn(const fs::path& folder)
{
    int count = 0;
    long pid = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += AtomicFile::isTemporaryName(entry.path().filename().string(), pid) ? 1 : 0;
    return count;
}

// Saves the two documents one after the other until killed.
[[noreturn]] void saveForever(KeltoSigPathImpl& path, const std::string& file, const std::string& nameA,
                              const std::string& nameB)
{
    for (;;)
    {
        path.SerializeToXmlPresetFile(file, nameB, "1.2");
        path.SerializeToXmlPresetFile(file, nameA, "1.2");
    }
}
} // namespace

TEST(InterruptedSave, TheFileIsOldOrNewWholeAndTheNextStartLeavesNoTemporary)
{
    FacadeRig rig;
    for (int i = 0; i < 4; ++i)
        rig.add(0, i, kAmp);
    const fs::path bank = fs::path(ProductHelper::docPath()) / "Presets" / "Killed Bank";
    fs::create_directories(bank);
    const std::string file = (bank / "x.Preset").string();
    // Long names make each save take long enough to be killed in the middle of it.
    const std::string nameA(1 << 20, 'a');
    const std::string nameB(1 << 20, 'b');
    ASSERT_TRUE(rig.path->SerializeToXmlPresetFile(file, nameB, "1.2"));
    const std::string documentB = readText(file);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(rig.path->SerializeToXmlPresetFile(file, nameA, "1.2"));
    const auto save =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const std::string documentA = readText(file);

    // Kills land anywhere in the child's first two saves; the rounds go on until some kill has
    // come during a write (a temporary file is left), however fast the build.
    std::mt19937 random(11);
    std::uniform_int_distribution<long> delay(0, 2 * save.count());
    for (int round = 0; round < 400 && (round < 10 || temporariesIn(bank) == 0); ++round)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveForever(*rig.path, file, nameA, nameB);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string text = readText(file);
        ASSERT_TRUE(text == documentA || text == documentB)
            << "round " << round << ": " << text.size() << " bytes";
    }
    ASSERT_GT(temporariesIn(bank), 0) << "no save was ever killed in the middle";

    KeltoSigPathImpl nextStart;
    EXPECT_EQ(temporariesIn(bank), 0);
    const std::string text = readText(file);
    EXPECT_TRUE(text == documentA || text == documentB);
    EXPECT_TRUE(nextStart.loadPreset(file));
}
