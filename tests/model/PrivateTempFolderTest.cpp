#include "model/PrivateTempFolder.h"

#include "ModelTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class PrivateTempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent = testRoot() + "/shared-tmp-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::remove_all(parent);
        fs::create_directories(parent);
        own = parent + "vexa-" + std::to_string(geteuid());
    }

    static unsigned modeOf(const std::string& path)
    {
        struct stat info
        {
        };
        EXPECT_EQ(lstat(path.c_str(), &info), 0);
        return info.st_mode & 0777;
    }

    std::string parent;
    std::string own;
};
} // namespace

TEST_F(PrivateTempFolderTest, MakesTheUsersFolderPrivate)
{
    EXPECT_EQ(PrivateTempFolder::of(parent), own + "/");
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_EQ(modeOf(own), 0700u);
    EXPECT_EQ(PrivateTempFolder::of(parent), own + "/");
}

TEST_F(PrivateTempFolderTest, NarrowsTheModeOfItsOwnFolder)
{
    fs::create_directory(own);
    chmod(own.c_str(), 0777);
    EXPECT_EQ(PrivateTempFolder::of(parent), own + "/");
    EXPECT_EQ(modeOf(own), 0700u);
}

TEST_F(PrivateTempFolderTest, NeverGoesThroughALinkOrIntoAFile)
{
    for (const bool link : {true, false})
    {
        SetUp();
        const std::string elsewhere = parent + "elsewhere";
        fs::create_directory(elsewhere);
        if (link)
            fs::create_directory_symlink(elsewhere, own);
        else
            std::ofstream(own) << "taken";
        const std::string chosen = PrivateTempFolder::of(parent);
        ASSERT_FALSE(chosen.empty());
        EXPECT_NE(chosen, own + "/");
        EXPECT_EQ(chosen.rfind(parent, 0), 0u);
        EXPECT_TRUE(fs::is_directory(chosen));
        EXPECT_FALSE(fs::is_symlink(chosen.substr(0, chosen.size() - 1)));
        EXPECT_EQ(modeOf(chosen), 0700u);
        EXPECT_EQ(PrivateTempFolder::of(parent), chosen) << "the fallback stays for the process";
    }
}
