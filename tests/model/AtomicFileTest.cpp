/*
 * Checks the naming of temporary save files, the replacing of a target file and the removal of
 * temporaries left by saves that never finished. The tests work on real folders and build
 * temporary names by hand from a fixed UUID and a process id. That id decides a leftover's fate:
 * an ended, reaped child stands for an interrupted save, the test process itself for one still
 * running. The last test works in the product's documents folder, so it has to put that folder
 * back as it was.
 */
#include "model/AtomicFile.h"
#include "ModelTestEnvironment.h"
#include "model/ProductHelper.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace
{
// Upper case matters: the same UUID in lower case is among the refused names below.
const std::string kUuid = "0123ABCD-4567-89EF-0123-456789ABCDEF";

std::string freshFolder(const std::string& name)
{
    const fs::path folder = fs::path(testRoot()) / "atomic" / name;
    // Files of an earlier run would otherwise show up in the exact name sets compared later.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

void putFile(const fs::path& path, const std::string& text)
{
    // The stream is a temporary, so the file is flushed and closed when this statement ends.
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> namesIn(const fs::path& folder)
{
    // A directory iterator promises no order, hence the sorted set. Subfolders count as one name
    // and are not entered.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A process id that no process has: a child that has ended and been reaped.
long endedProcess()
{
    const pid_t child = fork();
    // _exit skips the exit handlers and the flushing of output buffers copied from the test
    // process, which would print their text twice.
    if (child == 0)
        _exit(0);
    // Until it is reaped, an ended child still holds its process id and would look alive to a
    // probe.
    waitpid(child, nullptr, 0);
    return child;
}
} // namespace

TEST(AtomicFile, TemporaryNamesAreOursAlone)
{
    struct Case
    {
        std::string name;
        bool ours;
        // Stays 0 for an accepted name without a process id, and is not compared where the name is
        // refused.
        long pid;
    };
    const Case cases[] = {
        {".a.Preset.123-" + kUuid + ".tmp", true, 123},
        {".a.Preset." + kUuid + ".tmp", true, 0}, // as earlier builds named them
        {".settings.json.9-" + kUuid + ".tmp", true, 9},
        {"a.Preset.123-" + kUuid + ".tmp", false, 0},
        {".." + kUuid + ".tmp", false, 0},
        {"." + kUuid + ".tmp", false, 0},
        {".a.0-" + kUuid + ".tmp", false, 0},
        {".a.12x-" + kUuid + ".tmp", false, 0},
        {".a.123-0123abcd-4567-89ef-0123-456789abcdef.tmp", false, 0},
        {".a.123-" + kUuid + ".temp", false, 0},
        {".a.123456789012-" + kUuid + ".tmp", false, 0},
        {".settings_temp1a2b3c.json", false, 0},
        {".notes.tmp", false, 0},
    };
    for (const Case& c : cases)
    {
        // Starting from -1 shows that a 0 for a name without an id was written by the call.
        long pid = -1;
        EXPECT_EQ(AtomicFile::isTemporaryName(c.name, pid), c.ours) << c.name;
        if (c.ours)
        {
            EXPECT_EQ(pid, c.pid) << c.name;
        }
    }
    const fs::path made = AtomicFile::temporaryFor("/x/bank/My Tone.Preset");
    long pid = 0;
    EXPECT_EQ(made.parent_path(), "/x/bank");
    // Ties the two functions together: a made name that the recogniser refused would never be
    // swept up later.
    EXPECT_TRUE(AtomicFile::isTemporaryName(made.filename().string(), pid)) << made;
    EXPECT_EQ(pid, getpid());
}

TEST(AtomicFile, ReplacesTheWholeFileOrNothing)
{
    const fs::path folder = freshFolder("replace");
    const fs::path target = folder / "settings.json";
    ASSERT_TRUE(AtomicFile::replace(target.string(), std::string("first")));
    ASSERT_TRUE(AtomicFile::replace(target.string(), std::string("second, longer")));
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "second, longer");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"settings.json"});

    // A folder in the target's place, a missing parent and an empty path must each return false,
    // and the listing afterwards shows that the failures left nothing behind.
    fs::create_directory(folder / "a folder");
    EXPECT_FALSE(AtomicFile::replace((folder / "a folder").string(), std::string("x")));
    EXPECT_FALSE(AtomicFile::replace((folder / "missing" / "x.json").string(), std::string("x")));
    EXPECT_FALSE(AtomicFile::replace("", std::string("x")));
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"a folder", "settings.json"}))
        << "no temporary file left";
}

TEST(AtomicFile, LeftoversOfEndedSavesGoOnlyThey)
{
    const fs::path folder = freshFolder("leftovers");
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(getpid());
    putFile(folder / (".midi.json." + ended + "-" + kUuid + ".tmp"), "half");
    // Carries no process id, so there is no process to ask about and it counts as a leftover.
    putFile(folder / (".settings.json." + kUuid + ".tmp"), "half");
    putFile(folder / (".bank.json." + running + "-" + kUuid + ".tmp"), "being written");
    putFile(folder / ".notes.tmp", "the user's");
    putFile(folder / "settings.json", "whole");
    // Name and process id both qualify and the link leads to a regular file, so it is spared only
    // if the entry itself is examined, not its destination.
    fs::create_symlink(folder / "settings.json", folder / (".link." + ended + "-" + kUuid + ".tmp"));
    fs::create_directories(folder / "Bank" / "Deeper");
    putFile(folder / "Bank" / (".x.Preset." + ended + "-" + kUuid + ".tmp"), "half");
    putFile(folder / "Bank" / "Deeper" / (".y.Preset." + ended + "-" + kUuid + ".tmp"), "half");

    // The two are the files for midi.json and settings.json.
    EXPECT_EQ(AtomicFile::removeLeftovers(folder.string(), 0), 2);
    EXPECT_EQ(namesIn(folder),
              (std::set<std::string>{".bank.json." + running + "-" + kUuid + ".tmp", ".notes.tmp",
                                     "settings.json", ".link." + ended + "-" + kUuid + ".tmp", "Bank"}))
        << "a running process's file, other files and links stay";
    EXPECT_EQ(namesIn(folder / "Bank").size(), 2u) << "depth 0: subfolders are not entered";
    // The top level was emptied of leftovers by the first call, so depth 1 adds just the one in
    // Bank. Deeper lies two levels down and keeps its file.
    EXPECT_EQ(AtomicFile::removeLeftovers(folder.string(), 1), 1);
    EXPECT_EQ(namesIn(folder / "Bank"), std::set<std::string>{"Deeper"});
    EXPECT_EQ(namesIn(folder / "Bank" / "Deeper").size(), 1u);
    EXPECT_EQ(AtomicFile::removeLeftovers((folder / "missing").string(), 1), 0);
}

TEST(AtomicFile, TheProductsFoldersAreSweptAtStart)
{
    const fs::path docs = ProductHelper::docPath();
    // Has to be asked before the folders are created below, after which the answer would be true
    // in either case.
    const bool hadDocs = fs::exists(docs);
    const std::string ended = std::to_string(endedProcess());
    fs::create_directories(docs / "Presets" / "Bank");
    fs::create_directories(docs / "GlobalPresets");
    const fs::path leftovers[] = {docs / (".settings.json." + ended + "-" + kUuid + ".tmp"),
                                  docs / "Presets" / (".bank.json." + kUuid + ".tmp"),
                                  docs / "Presets" / "Bank" / (".a.Preset." + ended + "-" + kUuid + ".tmp")};
    for (const fs::path& file : leftovers)
        putFile(file, "half");
    // By its form and its ended process this is a leftover too, so its folder alone must spare it.
    const fs::path elsewhere = docs / "GlobalPresets" / (".data.json." + ended + "-" + kUuid + ".tmp");
    putFile(elsewhere, "not ours to sweep");
    ProductHelper::removeLeftoverSaves();
    for (const fs::path& file : leftovers)
        EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(elsewhere)) << "only the settings and the presets are swept";
    if (!hadDocs) // the other tests expect the documents folder as they found it
        fs::remove_all(docs);
    else
        fs::remove(elsewhere);
}
