/*
 * Checks that the preset store stays consistent when its process is killed in the middle of edits,
 * and when one thread switches presets while another reorders the catalogue. The first test lets
 * child processes edit without end, kills them at random points and has the catalogue checked,
 * then starts a store on what is left. The second shares one store between two threads and relies
 * on its lock to keep each switch whole.
 */
#include "StateTestSupport.h"

#include "state/KeltoPresetManager.h"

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
// Adds (a copy, renamed to a new name), reorders and trims the last bank, forever.
[[noreturn]] void editForever(int seed)
{
    KeltoPresetManager store;
    store.loadInitDataFromFileSystem();
    // The bank the test added last, behind the three factory banks.
    const int bank = static_cast<int>(store.getBanksJson()["KeltoBanks"].size()) - 1;
    for (int n = 0;; ++n)
    {
        store.copyPreset(0, 0, bank);
        const int last = store.getBankSize(bank) - 1;
        // A copy keeps its source's name, and a name already in the bank is refused. Renaming at
        // once frees it for the next round, and the counter keeps the new names distinct.
        store.renamePreset(bank, last, "p" + std::to_string(seed) + "-" + std::to_string(n));
        store.movePresetOrder(bank, last, 0);
        store.setQuickSnap(bank, 0, n % 8);
        if (n % 3 == 0)
            store.addToFavorite(bank, 0);
        // Each round adds at most one preset, so deleting one whenever there are more than six
        // keeps the bank from growing without end.
        if (store.getBankSize(bank) > 6)
            store.deletePreset(bank, store.getBankSize(bank) - 1);
    }
}

TEST(PresetStoreDurability, KillingAnEditingProcessLosesNothing)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "fork under ThreadSanitizer";
#endif
    resetCatalogue();
    {
        KeltoPresetManager store;
        store.loadInitDataFromFileSystem();
        // The inner scope destroys this store before the editing processes begin.
        ASSERT_EQ(store.newBank("Edited"), 1);
    }
    killAtRandomPoints(25, 17, editForever, expectConsistentCatalogue);
    KeltoPresetManager store;
    store.loadInitDataFromFileSystem();
    EXPECT_GT(store.getBankSize(3), 0) << "the edits reached the disk";
    for (const auto& entry : fs::recursive_directory_iterator(presetsFolder()))
        EXPECT_EQ(entry.path().filename().string().find("_temp"), std::string::npos)
            << entry.path() << ": start-up removes what interrupted saves left";
}

TEST(PresetStoreConcurrency, SwitchingPresetsWhileTheCatalogueIsEdited)
{
    resetCatalogue();
    KeltoPresetManager store;
    store.loadInitDataFromFileSystem();
    ASSERT_EQ(store.newBank("Edited"), 1);
    std::string path;
    for (const char* name : {"a", "b", "c", "d"})
    {
        ASSERT_EQ(store.saveToPreset(3, name, path), 1);
        writeText(path, name);
    }
    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    std::thread switcher(
        [&]
        {
            for (int n = 0; !done; ++n)
            {
                // What a MIDI preset switch does: one step under the store's lock.
                std::lock_guard<std::recursive_mutex> hold(store.lock);
                // The lock is recursive, so this thread can take it again inside the calls below.
                // Without it the main thread could reorder the lists between setting the location
                // and reading the name.
                store.setCurrentPresetLocation(3, n % store.getBankSize(3));
                const std::string name = store.getCurrentPresetName();
                const std::string file = store.savePreset();
                // The path has to end in the name and the 7 characters of ".Preset". For
                // "x/a.Preset", 10 characters, the comparison starts at 10 - 1 - 7 = 2, where the
                // "a" is.
                if (file.size() < name.size() ||
                    file.compare(file.size() - name.size() - 7, name.size(), name) != 0)
                    ++mismatches;
            }
        });
    for (int n = 0; n < 60; ++n)
    {
        // The two positions are never equal: neighbours, or 3 and 0 when the index wraps.
        store.movePresetOrder(3, n % 4, (n + 1) % 4);
        store.exchangePresetOrder(3, 0, 3);
        store.exchangeBankOrder(2, 3);
        store.setQuickSnap(3, n % 4, n % 8);
    }
    // The switcher leaves its loop only on this flag, so it must be set before the join.
    done = true;
    switcher.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(store.savePreset(),
              store.getPresetFullPath(store.getCurrentBankIndex(), store.getCurrentPresetIndex()));
    expectConsistentCatalogue(0);
}
} // namespace
} // namespace vexa::test
