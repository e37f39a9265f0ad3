/*
 * Checks that a temporary preset file exists exactly as long as its object, holds the right text
 * and is readable by its owner alone. Both ways out of the scope are tried: the normal end and an
 * exception.
 */
#include "bridge/TemporaryPresetFile.h"

#include "model/ProductHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TEST(TemporaryPresetFileTest, TheTextUpToItsNulIsPrivateToTheUserUntilTheScopeEnds)
{
    std::string path;
    {
        // The 14 bytes are nine of text, a NUL and "tail"; just the nine reach the disk.
        const TemporaryPresetFile file(std::string("<Preset/>\0tail", 14));
        path = file.path();
        ASSERT_TRUE(file.written());
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(ProductHelper::systemTempPath()).parent_path());
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<Preset/>");
    }
    EXPECT_FALSE(fs::exists(path));
    try
    {
        const TemporaryPresetFile file("x");
        path = file.path();
        // Stack unwinding must run the destructor, so the file goes here too.
        throw std::runtime_error("store failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_FALSE(fs::exists(path));
}
