#include "model/ProductHelper.h"
#include "ModelTestEnvironment.h"
#include "model/Decibels.h"
#include "model/PlatformPaths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;
using PH = ProductHelper;

namespace
{
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void putFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> treeOf(const std::string& folder)
{
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries.insert(fs::relative(entry.path(), folder).string() +
                       (entry.is_regular_file() ? "=" + fileText(entry.path().string()) : "/"));
    return entries;
}

// Each test starts with empty documents and resource folders.
class ProductHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"/Documents", "/resources"})
        {
            fs::remove_all(testRoot() + folder);
            fs::create_directory(testRoot() + folder);
        }
        work = testRoot() + "/Documents/work";
        fs::create_directory(work);
    }

    std::string work;
};
} // namespace

TEST(ProductHelperPaths, PathConcat)
{
    const struct
    {
        std::string a, b, joined;
    } cases[] = {
        {"/a/", "b", "/a/b"}, {"/a", "b", "/a/b"}, {"", "b", "/b"}, {"/a", "/b", "/a//b"}, {"/a", "", "/a/"}};
    for (const auto& c : cases)
        EXPECT_EQ(PH::pathConcat(c.a, c.b), c.joined) << c.a << " + " << c.b;
    std::string path;
    PH::appendBackslashToPath(path);
    EXPECT_EQ(path, "/");
}

TEST(ProductHelperPaths, LocationsFollowTheRedirectedRoots)
{
    const std::string docs = testRoot() + "/Documents", res = testRoot() + "/resources";
    EXPECT_EQ(PH::docPath(), docs + "/VEXA_FX");
    EXPECT_EQ(PH::bundlePath(), res);
    EXPECT_EQ(PH::systemTempPath(), testRoot() + "/tmp/vexa-" + std::to_string(geteuid()) + "/");
    EXPECT_EQ(PH::folderOfFactoryDefaultAmpsInBundle(), res + "/HTML/FactoryDefaultAmps");
    EXPECT_EQ(PH::folderOfFactoryDefaultDistortionsInBundle(), res + "/HTML/FactoryDefaultDistortions");
    EXPECT_EQ(PH::folderOfFactoryDefaultLocalPresetsInBundle(), res + "/HTML/FactoryDefaultLocalPresets");
    EXPECT_EQ(PH::defaultProjectInBundle(), res + "/HTML/defaultAppModel.json");
    EXPECT_EQ(PH::defaultProjectInDoc(), docs + "/VEXA_FX/defaultAppModel.json");
    EXPECT_EQ(PH::folderOfVexaAmps(), docs + "/VEXA_FX/GlobalPresets");
    EXPECT_EQ(PH::folderOfVexaLocalPresets(), docs + "/VEXA_FX/ModulePresets");
    EXPECT_EQ(PH::tempImportingPath(), docs + "/VEXA_FX/importing");
    EXPECT_EQ(PH::defaultProjectPath("X1"), docs + "/VEXA_FX/appModel_X1.json");
    EXPECT_FALSE(PH::fileExistsAtPath(PH::docPath())); // naming a folder does not create it

    const std::string backup = PH::docBackupPath();
    EXPECT_EQ(backup.rfind(docs + "/VEXA_FX_BACKUP-", 0), 0u);
    EXPECT_NE(backup, PH::docBackupPath());
}

TEST(ProductHelperPaths, DefaultResourceFolderIsBesideTheExecutable)
{
    const std::string saved = std::getenv("VEXA_RESOURCES_DIR");
    unsetenv("VEXA_RESOURCES_DIR");
    const std::string path = getBundlePath();
    setenv("VEXA_RESOURCES_DIR", saved.c_str(), 1);
    EXPECT_EQ(path, (fs::canonical("/proc/self/exe").parent_path() / "resources").string());
    EXPECT_EQ(getBundleVersion(), "1.0.2");
}

TEST(ProductHelperPaths, SafeNames)
{
    for (const char* name : {"a", "preset.json", "..a", "a..", ".hidden", "with space", "caf\xC3\xA9"})
        EXPECT_TRUE(PH::isSafeName(name)) << name;
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "a/b", "/a", "a/", "../x",
                                                            std::string("a\0b", 3), "caf\xE9", "\x80"})
        EXPECT_FALSE(PH::isSafeName(name)) << name;
    EXPECT_EQ(PH::childPath("/f", "../x"), "");
    EXPECT_EQ(PH::childPath("/f", "x"), "/f/x");
    EXPECT_EQ(PH::defaultProjectPath("../../escape"), "");
}

TEST(ProductHelperPaths, UuidForm)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
    {
        const std::string id = PH::getUUID();
        ASSERT_EQ(id.size(), 36u);
        for (size_t c = 0; c < id.size(); ++c)
        {
            const bool dash = c == 8 || c == 13 || c == 18 || c == 23;
            EXPECT_TRUE(dash ? id[c] == '-' : std::isxdigit(id[c]) && !std::islower(id[c])) << id;
        }
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(ProductHelperPaths, Decibels)
{
    EXPECT_EQ(toDb(0.0f), -1000.0f);
    EXPECT_EQ(toDb(-1.0f), -1000.0f);
    EXPECT_EQ(toDb(0.000009f), -1000.0f);
    EXPECT_EQ(toDb(std::nanf("")), -1000.0f);
    EXPECT_EQ(toDb(1.0f), 0.0f);
    EXPECT_NEAR(toDb(0.5f), -6.0206f, 1e-4);
    EXPECT_FLOAT_EQ(fromDb(-6.0f), std::pow(10.0f, -0.3f));
    EXPECT_FLOAT_EQ(fromDb(20.0f), 10.0f);
}

TEST_F(ProductHelperTest, CopySubfoldersKeepsOrReplacesTargets)
{
    const std::string from = work + "/from", to = work + "/to";
    putFile(from + "/A/one.txt", "new one");
    putFile(from + "/A/deep/two.txt", "two");
    putFile(from + "/B/three.txt", "three");
    putFile(from + "/loose.txt", "files beside the folders are not copied");
    putFile(to + "/A/one.txt", "user's one");
    putFile(to + "/A/user.txt", "user's own");

    PH::copySubfolders(from, to, false);
    EXPECT_EQ(treeOf(to), (std::set<std::string>{"A/", "A/one.txt=user's one", "A/user.txt=user's own", "B/",
                                                 "B/three.txt=three"}));

    PH::copySubfolders(from, to, true);
    EXPECT_EQ(treeOf(to), (std::set<std::string>{"A/", "A/one.txt=new one", "A/deep/", "A/deep/two.txt=two",
                                                 "B/", "B/three.txt=three"}));
}

TEST_F(ProductHelperTest, CopySubfoldersDoesNotFollowFolderLinks)
{
    const std::string from = work + "/from", to = work + "/to";
    putFile(from + "/A/file.txt", "f");
    fs::create_directory_symlink(from + "/A", from + "/A/loop");
    PH::copySubfolders(from, to, false);
    EXPECT_EQ(treeOf(to), (std::set<std::string>{"A/", "A/file.txt=f"}));
}

TEST_F(ProductHelperTest, SetupFactoryDefaultAmps)
{
    putFile(PH::folderOfFactoryDefaultLocalPresetsInBundle() + "/KELTO.Fx/p.json", "factory");
    putFile(PH::defaultProjectInBundle(), "{\"factory\":1}");
    putFile(PH::folderOfVexaLocalPresets() + "/KELTO.Fx/p.json", "user");
    putFile(PH::defaultProjectInDoc(), "{\"user\":1}");

    PH::setupFactoryDefaultAmps(false);
    EXPECT_EQ(fileText(PH::folderOfVexaLocalPresets() + "/KELTO.Fx/p.json"), "user");
    EXPECT_EQ(fileText(PH::defaultProjectInDoc()), "{\"factory\":1}"); // replaced in both modes

    PH::setupFactoryDefaultAmps(true);
    EXPECT_EQ(fileText(PH::folderOfVexaLocalPresets() + "/KELTO.Fx/p.json"), "factory");
}

TEST_F(ProductHelperTest, WriteDataToFileWritesEveryByte)
{
    const std::string path = work + "/data.bin";
    const std::string bytes("a\0b", 3);
    EXPECT_TRUE(PH::writeDataToFile(bytes, path));
    EXPECT_EQ(fileText(path), bytes);
    EXPECT_FALSE(PH::writeDataToFile("x", work + "/missing/data.bin"));
    EXPECT_FALSE(PH::writeDataToFile("bytes the device cannot take", "/dev/full"));
}

TEST_F(ProductHelperTest, WriteJsonToFileReplacesThroughATemporaryFile)
{
    const std::string path = work + "/settings.json";
    putFile(path, "old content");
    Json::Value json;
    json["name"] = "amp";
    json["gain"] = 0.5;
    EXPECT_TRUE(PH::writeJsonToFile(json, path));
    EXPECT_EQ(fileText(path), Json::StyledWriter().write(json));
    EXPECT_EQ(treeOf(work).size(), 1u); // no temporary file left beside it

    EXPECT_FALSE(PH::writeJsonToFile(json, work + "/missing/settings.json"));
    EXPECT_FALSE(fs::exists(work + "/missing"));
}

TEST_F(ProductHelperTest, ReadingFiles)
{
    const std::string path = work + "/r.bin";
    putFile(path, std::string("x\0y\xC3\xA9", 5));
    std::string out = "unchanged";
    EXPECT_FALSE(PH::readFileAsData(work + "/none", out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(PH::readFileAsData(path, out));
    EXPECT_EQ(out, std::string("x\0y\xC3\xA9", 5));

    putFile(path, "text \xC3\xA9");
    EXPECT_EQ(PH::dataWithContentsOfFile(path), "text \xC3\xA9");
    EXPECT_EQ(PH::dataWithContentsOfFile(work + "/none"), "");

    // Text is valid UTF-8 whatever the file holds.
    const struct
    {
        std::string bytes, text;
    } cases[] = {
        {"caf\xE9", "caf\xEF\xBF\xBD"},           // a Latin-1 byte
        {"\xEF\xBB\xBFok", "ok"},                 // byte-order mark dropped
        {std::string("\xFF\xFEo\0k\0", 6), "ok"}, // UTF-16 with its mark
        {"end \xE2\x82", "end \xEF\xBF\xBD"},     // cut inside a character
    };
    for (const auto& c : cases)
    {
        putFile(path, c.bytes);
        EXPECT_EQ(PH::dataWithContentsOfFile(path), c.text) << c.bytes;
    }
    // A path holding a Latin-1 byte names no file, and reading it stays inside its buffers.
    EXPECT_EQ(PH::dataWithContentsOfFile(work + "/caf\xE9.Preset"), "");
    EXPECT_FALSE(PH::fileExistsAtPath(work + "/caf\xE9"));
}

TEST_F(ProductHelperTest, CreateCopyRemoveExist)
{
    const std::string marker = work + "/marker";
    putFile(marker, "long old content");
    PH::createFileAtPath(marker);
    EXPECT_EQ(fileText(marker), "\n");

    PH::createDirectoryAtPath(work + "/x/y/z");
    EXPECT_TRUE(fs::is_directory(work + "/x/y/z"));
    EXPECT_TRUE(PH::fileExistsAtPath(work + "/x/y"));

    putFile(work + "/src.txt", "source");
    putFile(work + "/dst.txt", "old");
    PH::copyItemAtPath(work + "/src.txt", work + "/dst.txt");
    EXPECT_EQ(fileText(work + "/dst.txt"), "source");
    PH::copyItemAtPath(work + "/x", work + "/copied"); // a folder is not copied
    PH::copyItemAtPath(work + "/none", work + "/copied");
    EXPECT_FALSE(PH::fileExistsAtPath(work + "/copied"));

    PH::removeItemAtPath(work + "/x");
    EXPECT_FALSE(PH::fileExistsAtPath(work + "/x"));
    PH::removeItemAtPath(work + "/src.txt");
    EXPECT_FALSE(PH::fileExistsAtPath(work + "/src.txt"));
}

TEST_F(ProductHelperTest, FileRename)
{
    putFile(work + "/a.txt", "a");
    putFile(work + "/b.txt", "b");
    EXPECT_TRUE(PH::fileRename(work + "/a.txt", work + "/a.txt"));
    EXPECT_FALSE(PH::fileRename(work + "/none", work + "/c.txt"));
    EXPECT_TRUE(PH::fileRename(work + "/a.txt", work + "/b.txt"));
    EXPECT_FALSE(fs::exists(work + "/a.txt"));
    EXPECT_EQ(fileText(work + "/b.txt"), "a");
}
