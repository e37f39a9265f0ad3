/*
 * Exercises the JSON-backed lists of favourites, banks, presets and quick snaps directly, without
 * the manager above them. Each test starts from a reset catalogue, writes or creates a list file,
 * changes the list through its index-based calls, and then compares memory with what is on disk.
 * Refused calls are checked by their return codes, and rewrites by whether the file's inode number
 * changed. Several tests put a folder where a list file belongs, to make the write fail.
 */
#include "StateTestSupport.h"

#include "model/ProductHelper.h"
#include "state/KeltoBankList.h"
#include "state/KeltoFavoriteList.h"
#include "state/KeltoPresetFileList.h"
#include "state/KeltoQuickSnapList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace vexa::test
{
namespace
{
class PresetListTest : public ::testing::Test
{
protected:
    // The lists write into the presets folder, so it has to exist first; the test of quick snaps
    // without a folder removes it again on purpose.
    void SetUp() override
    {
        resetCatalogue();
        std::filesystem::create_directories(presetsFolder());
    }

    // A favourites file whose items carry these "display_order" values and their index as name.
    static void writeFavorites(const std::vector<int>& orders)
    {
        Json::Value items(Json::arrayValue);
        for (size_t i = 0; i < orders.size(); ++i)
        {
            Json::Value item;
            item["bank_folder"] = "f";
            // The name records the item's place in the file, so the names in loaded order show
            // where each item went.
            item["preset_name"] = std::to_string(i);
            item["display_order"] = orders[i];
            items.append(item);
        }
        Json::Value root;
        root["Favorites"] = items;
        writeJson(presetsPath("favorite.json"), root);
    }

    static std::vector<std::string> names(const KeltoFavoriteList& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.size(); ++i)
            out.push_back(list.getPresetName(i));
        return out;
    }

    // Reads the numbers in the order the file stores them, so a list that was rewritten properly
    // gives 0, 1, 2 and so on.
    static std::vector<int> orders(const Json::Value& items)
    {
        std::vector<int> out;
        for (const Json::Value& item : items)
            out.push_back(item["display_order"].asInt());
        return out;
    }

    // A save renames a new file over the old one. Both exist for a moment, so they cannot share an
    // inode number: a changed number means the file was replaced, an equal one that it was left
    // alone. A missing file gives "-".
    static std::string inode(const std::string& path)
    {
        struct stat info
        {
        };
        return ::stat(path.c_str(), &info) == 0 ? std::to_string(info.st_ino) : "-";
    }
};

TEST_F(PresetListTest, LoadingPlacesItemsByDisplayOrderAndKeepsEveryEntry)
{
    struct Case
    {
        std::vector<int> stored;
        std::vector<std::string> loaded;
        bool logsKeptLast;
    };
    // In the first case item 0 wants place 2, item 1 place 0 and item 2 place 1, which loads as
    // "1", "2", "0". In the last, items 1 and 2 both want place 1; the first gets it, and the
    // other goes to the end and is logged instead of being dropped.
    const Case cases[] = {
        {{2, 0, 1}, {"1", "2", "0"}, false},
        {{0, 2, 1}, {"0", "2", "1"}, false},
        {{0, 1, 1}, {"0", "1", "2"}, true},
    };
    for (const Case& c : cases)
    {
        writeFavorites(c.stored);
        clearLog();
        KeltoFavoriteList list;
        EXPECT_TRUE(list.loadFromFileSystem());
        EXPECT_EQ(names(list), c.loaded);
        EXPECT_EQ(logged("kept last"), c.logsKeptLast);
    }
    // The next rewrite renumbers the one kept last.
    KeltoFavoriteList list;
    list.loadFromFileSystem();
    ASSERT_TRUE(list.moveto(0, 1));
    EXPECT_EQ(orders(listItems("favorite.json", "Favorites")), (std::vector<int>{0, 1, 2}));
}

TEST_F(PresetListTest, MissingEmptyOrBrokenFilesLoadNothing)
{
    KeltoFavoriteList list;
    EXPECT_FALSE(list.loadFromFileSystem()) << "missing";
    writeText(presetsPath("favorite.json"), R"({"Favorites": []})");
    EXPECT_FALSE(list.loadFromFileSystem()) << "empty array";
    // Cut-off text, a root that is no object, entries that are no objects and a list that is no
    // array: each must leave the list empty without throwing.
    for (const char* text : {"{", "[1,2]", R"({"Favorites": [1, "x", null]})", R"({"Favorites": {}})"})
    {
        writeText(presetsPath("favorite.json"), text);
        list.reloadFromFileSystem();
        EXPECT_EQ(list.size(), 0) << text;
    }
}

TEST_F(PresetListTest, MovetoShiftsTheItemsBetweenAndWritesOnce)
{
    writeFavorites({0, 1, 2, 3, 4});
    KeltoFavoriteList list;
    list.loadFromFileSystem();
    const std::string before = inode(presetsPath("favorite.json"));
    // With five items the valid indexes are 0 to 4. The pairs cover a move onto itself, an index
    // below zero, and one past the end as target and as source.
    for (auto [from, to] : {std::pair{2, 2}, {-1, 0}, {0, 5}, {5, 0}})
        EXPECT_FALSE(list.moveto(from, to)) << from << " " << to;
    EXPECT_EQ(inode(presetsPath("favorite.json")), before) << "refused moves write nothing";

    // Item "3" goes to place 1 while "1" and "2" each shift up by one. The opposite move below
    // restores the first order.
    ASSERT_TRUE(list.moveto(3, 1));
    EXPECT_EQ(names(list), (std::vector<std::string>{"0", "3", "1", "2", "4"}));
    EXPECT_EQ(orders(listItems("favorite.json", "Favorites")), (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(list.moveto(1, 3));
    EXPECT_EQ(names(list), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_FALSE(list.exchange(0, 9));
    EXPECT_FALSE(list.remove(5));
}

TEST_F(PresetListTest, AFailedRewriteIsReportedAndTheListReloaded)
{
    writeFavorites({0, 1});
    KeltoFavoriteList list;
    list.loadFromFileSystem();
    // A folder in the file's place: the rename over it fails.
    std::filesystem::remove(presetsPath("favorite.json"));
    // A file cannot be renamed over a folder, and the folder inside keeps this one from being
    // removed as if it were empty.
    std::filesystem::create_directories(presetsPath("favorite.json/blocker"));
    Json::Value item;
    item["bank_folder"] = "f";
    item["preset_name"] = "new";
    EXPECT_EQ(list.add(&item), -1);
    EXPECT_EQ(list.size(), 0) << "memory follows the file after a failed write";
    EXPECT_TRUE(logged("not written, reloaded"));
}

TEST_F(PresetListTest, FailedRenameRewritesGiveMinusThreeAndChangeNothing)
{
    KeltoBankList banks;
    Json::Value bank;
    bank["bank_name"] = "A";
    ASSERT_EQ(banks.add(&bank), 1);
    const std::string folder = bank["bank_folder"].asString();
    KeltoPresetFileList presets(folder);
    Json::Value preset;
    preset["preset_name"] = "old";
    ASSERT_EQ(presets.add(&preset), 1);
    // Without this file the rename would stop earlier with -2, and the failing list write would
    // not be reached.
    writeText(presetsPath(folder + "/old.Preset"), "kept");
    // Blocks both list files after the entries were added, so the renames start from valid lists
    // in memory and fail only when they write.
    for (const std::string& list : {std::string("bank.json"), folder + "/preset.json"})
    {
        std::filesystem::remove(presetsPath(list));
        std::filesystem::create_directories(presetsPath(list + "/blocker"));
    }
    EXPECT_EQ(banks.rename(0, "B"), -3);
    EXPECT_EQ(presets.rename(0, "new"), -3);
    // The preset file must still carry the name its entry has; if it had moved while the list
    // write failed, the entry would point at nothing.
    EXPECT_EQ(readText(presetsPath(folder + "/old.Preset")), "kept");
    EXPECT_FALSE(exists(presetsPath(folder + "/new.Preset")));
}

TEST_F(PresetListTest, BankListKeepsTheFirstBankAndItsOwnFolders)
{
    KeltoBankList banks;
    for (const char* name : {"A", "B", "C"})
    {
        Json::Value bank;
        bank["bank_name"] = name;
        ASSERT_EQ(banks.add(&bank), 1);
        // `add` gets a pointer because it fills in the folder it made for the bank; the caller
        // reads the name from its own object.
        EXPECT_TRUE(exists(presetsPath(bank["bank_folder"].asString())));
        // The length of a UUID in text form, 32 digits and 4 hyphens.
        EXPECT_EQ(bank["bank_folder"].asString().size(), 36u);
    }
    Json::Value taken;
    taken["bank_name"] = "B";
    EXPECT_EQ(banks.add(&taken), -1);
    EXPECT_FALSE(banks.exchange(0, 2));
    EXPECT_FALSE(banks.remove(0));
    // With true as the last argument the first bank may not move; the same move with false
    // succeeds below and turns A, B, C into B, C, A. That is why bank 1 is "C" in the renames that
    // follow.
    EXPECT_FALSE(banks.moveto(0, 2, true));
    EXPECT_FALSE(banks.moveto(1, 1, false)) << "a refused move reports false";
    EXPECT_TRUE(banks.moveto(0, 2, false));
    EXPECT_EQ(banks.getBankName(2), "A");
    EXPECT_EQ(banks.rename(1, "C"), -1) << "renaming to its own name is refused";
    EXPECT_EQ(banks.rename(1, "D"), 1);
    EXPECT_EQ(banks.getFolderName(std::string("D")), banks.getFolderName(1));
    EXPECT_EQ(banks.getFolderName(7), "");
}

TEST_F(PresetListTest, PresetListRefusesTakenAndUnsafeNames)
{
    std::filesystem::create_directories(presetsPath("bank"));
    KeltoPresetFileList list("bank");
    // A file without a list entry still occupies its name; otherwise a new preset would overwrite
    // it.
    writeText(presetsPath("bank/orphan.Preset"), "x");
    for (const char* name : {"orphan", "", "a/b", ".", ".."})
    {
        Json::Value item;
        item["preset_name"] = name;
        EXPECT_EQ(list.add(&item), -1) << name;
    }
    Json::Value item;
    item["preset_name"] = "one";
    ASSERT_EQ(list.add(&item), 1);
    // The codes tell the causes apart: -2 when the entry has no file to rename, -1 when the new
    // name is taken or not allowed, and 1 on success.
    EXPECT_EQ(list.rename(0, "two"), -2) << "no file yet";
    writeText(presetsPath("bank/one.Preset"), "1");
    EXPECT_EQ(list.rename(0, "one"), -1);
    EXPECT_EQ(list.rename(0, "orphan"), -1);
    EXPECT_EQ(list.rename(0, ".."), -1);
    EXPECT_EQ(list.rename(0, "two"), 1);
    EXPECT_FALSE(exists(presetsPath("bank/one.Preset")));
    EXPECT_TRUE(exists(presetsPath("bank/two.Preset")));
    EXPECT_TRUE(list.remove(0));
    EXPECT_FALSE(exists(presetsPath("bank/two.Preset")));
}

TEST_F(PresetListTest, QuickSnapSlots)
{
    KeltoQuickSnapList snaps;
    // Unlike the favourites, which report a missing file as false, this list creates its file and
    // reports true.
    EXPECT_TRUE(snaps.loadFromFileSystem()) << "a missing file makes eight empty slots";
    EXPECT_EQ(orders(listItems("quicksnap.json", "Quicksnap")), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    ASSERT_TRUE(snaps.updateItem(2, "p", "B", "f"));
    ASSERT_TRUE(snaps.updateItem(5, "p", "B", "f"));
    // Each call clears a single slot, the highest match first: slot 5 now, slot 2 on the next
    // call, and the third finds nothing and returns false.
    EXPECT_TRUE(snaps.cleanItemByBankFolderAndPresetName("p", "f"));
    EXPECT_EQ(snaps.getPresetName(5), "");
    EXPECT_EQ(snaps.getPresetName(2), "p");
    EXPECT_TRUE(snaps.cleanItemByBankFolderAndPresetName("p", "f"));
    EXPECT_EQ(snaps.getPresetName(2), "");
    EXPECT_FALSE(snaps.cleanItemByBankFolderAndPresetName("p", "f"));

    clearLog();
    // The slots run from 0 to 7, so these are the nearest values outside on either side.
    for (int slot : {8, -1})
        EXPECT_FALSE(snaps.cleanItem(slot));
    EXPECT_TRUE(logged("Wrong quicksnap id for remove"));
    EXPECT_FALSE(snaps.updateItem(8, "p", "B", "f"));

    // A short file is padded with empty slots.
    writeText(presetsPath("quicksnap.json"),
              R"({"Quicksnap": [{"bank_folder": "f", "bank_name": "B", "preset_name": "p", "is_valid": true,
                  "display_order": 0}]})");
    ASSERT_TRUE(snaps.reloadFromFileSystem());
    EXPECT_EQ(snaps.size(), 8);
    EXPECT_EQ(snaps.getPresetName(0), "p");
    // The padding is written back as well, so the file itself now holds all eight slots.
    EXPECT_EQ(listItems("quicksnap.json", "Quicksnap").size(), 8u);
}

TEST_F(PresetListTest, QuickSnapsWithoutAFolderToWriteInFailOnce)
{
    std::filesystem::remove_all(presetsFolder());
    KeltoQuickSnapList snaps;
    EXPECT_FALSE(snaps.loadFromFileSystem());
    EXPECT_FALSE(exists(presetsPath("quicksnap.json")));
}

TEST_F(PresetListTest, FavoriteBankRenamesWriteOnlyWhenSomethingChanged)
{
    writeFavorites({0, 1});
    KeltoFavoriteList list;
    list.loadFromFileSystem();
    const std::string before = inode(presetsPath("favorite.json"));
    // Favourites are matched by bank folder. None has "other", which counts as success but leaves
    // the file untouched; both have "f", so the next call does write.
    EXPECT_TRUE(list.updateBankName("other", "X"));
    EXPECT_EQ(inode(presetsPath("favorite.json")), before);
    EXPECT_TRUE(list.updateBankName("f", "X"));
    EXPECT_EQ(listItems("favorite.json", "Favorites")[1]["bank_name"].asString(), "X");
    EXPECT_TRUE(list.removeBankItems("f"));
    EXPECT_EQ(list.size(), 0);
}
} // namespace
} // namespace vexa::test
