/*
 * Checks how a resource folder becomes the file address of its HTML page. A path without a space
 * is used directly, while one with a space is reached through a symbolic link in the private
 * folder, unless something other than a link already holds that name. SetUp rebuilds the folder
 * tree, so no link survives from one test to the next.
 */
#include "app/PageAddress.h"

#include "ModelTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
class PageAddressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::path(testRoot()) / "page";
        fs::remove_all(root);
        fs::create_directories(root / "private");
        fs::create_directories(root / "My Apps" / "resources");
        fs::create_directories(root / "Apps" / "resources");
    }

    // Ends in a slash, unlike the resource paths passed beside it.
    std::string privateFolder() const { return (root / "private").string() + "/"; }
    fs::path link() const { return root / "private" / PageAddress::linkName; }

    fs::path root;
};
} // namespace

TEST_F(PageAddressTest, WithoutASpaceThePathItself)
{
    const std::string resources = (root / "Apps" / "resources").string();
    EXPECT_EQ(PageAddress::of(resources, privateFolder()), "file://" + resources + "/HTML/index.html");
    // symlink_status looks at the entry itself, so even a dangling link would count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link())));
}

TEST_F(PageAddressTest, WithASpaceThroughTheLinkInThePrivateFolder)
{
    const std::string resources = (root / "My Apps" / "resources").string();
    // An older link of ours to somewhere else is replaced.
    fs::create_directory_symlink(root / "Apps", link());
    EXPECT_EQ(PageAddress::of(resources, privateFolder()), "file://" + link().string() + "/HTML/index.html");
    ASSERT_TRUE(fs::is_symlink(link()));
    EXPECT_EQ(fs::read_symlink(link()), resources);
}

TEST_F(PageAddressTest, AnEntryThatIsNotOurLinkIsRefused)
{
    const std::string resources = (root / "My Apps" / "resources").string();
    std::ofstream(link()) << "someone else's";
    // The fallback is the direct path, space included, and the entry stays a regular file.
    EXPECT_EQ(PageAddress::of(resources, privateFolder()), "file://" + resources + "/HTML/index.html");
    EXPECT_FALSE(fs::is_symlink(link()));
}
