#include "ModelTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
std::string root;

// Points every location of the product at a fresh temporary folder, so that no test
// touches the real home folder, and removes it afterwards.
class ModelTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexa_model_tests.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        useTestFolders(root);
    }

    void TearDown() override
    {
        if (!root.empty())
            std::filesystem::remove_all(root);
    }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ModelTestEnvironment);
} // namespace

const std::string& testRoot()
{
    return root;
}
