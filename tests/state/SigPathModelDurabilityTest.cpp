/*
 * Checks that presets on disk survive two kinds of stress. In one, forked children save the same
 * preset in a loop and are killed at random moments, after which the parent's facade must still
 * load the file. In the other, a thread steps through presets while the test thread edits the
 * catalogue through the same model, and the files are checked once that thread has joined.
 */
#include "StateTestSupport.h"

#include "engine/facade/KeltoSigPathImpl.h"
#include "state/KeltoSigPathModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vexa::test
{
namespace
{
// The facade is declared before the model so that it is destroyed after it, and the model's raw
// pointer stays valid for the model's whole life.
struct Attached
{
    Attached()
    {
        model.init();
        model.m_keltoSigPath = &facade;
        model.initPresetManager();
    }
    KeltoSigPathImpl facade;
    KeltoSigPathModel model;
};

// Saves the current preset with a changing parameter, forever.
[[noreturn]] void saveForever(int seed)
{
    Attached rig;
    rig.model.loadPreset(0, 1);
    for (int n = 0;; ++n)
    {
        // With seed 19 and n at 85 the sum 104 wraps to 4, so the value is 0.04; each save differs
        // from the one before.
        rig.model.SetFxParameter(0, 0, 0, static_cast<float>((seed + n) % 100) / 100.0f);
        rig.model.savePreset();
    }
}

TEST(SigPathModelDurability, KillingASavingProcessAlwaysLeavesAPresetThatLoads)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "fork under ThreadSanitizer";
#endif
    resetCatalogue();
    std::string file;
    {
        Attached rig;
        file = rig.model.getPresetFullPath(0, 1);
    }
    KeltoSigPathImpl reader;
    killAtRandomPoints(20, 23, saveForever,
                       [&](int round) { EXPECT_TRUE(reader.loadPreset(file)) << "round " << round; });
}

// A MIDI worker steps through presets while the page renames, reorders and saves.
TEST(SigPathModelConcurrency, SteppingWhileThePageEditsTheCatalogue)
{
    resetCatalogue();
    Attached rig;
    KeltoSigPathModel& model = rig.model;
    ASSERT_EQ(model.loadPreset(0, 1), 1);
    ASSERT_EQ(model.newBank("Edited"), 1);
    const int bank = model.m_presetManager.getBankCount() - 1;
    for (const char* name : {"a", "b", "c", "d"})
        ASSERT_EQ(model.saveAsPreset(bank, name), 1);
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            while (!done)
                model.loadNextPreset();
        });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int n = 0; std::chrono::steady_clock::now() < end; ++n)
    {
        model.renamePreset(bank, n % 4, "r" + std::to_string(n));
        // With n at 3 this asks for a move from 3 to 0, so both indexes stay within the four
        // presets.
        model.movePresetOrder(bank, n % 4, (n + 1) % 4);
        model.exchangePresetOrder(bank, 0, 3);
        model.exchangeBankOrder(2, bank);
        model.savePreset();
    }
    done = true;
    worker.join();
    expectConsistentCatalogue(0);
    const int current = model.m_presetManager.getCurrentBankIndex();
    EXPECT_TRUE(fs::exists(model.getPresetFullPath(current, model.m_presetManager.getCurrentPresetIndex())));
}
} // namespace
} // namespace vexa::test
