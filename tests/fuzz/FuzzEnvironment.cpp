#include "FuzzEnvironment.h"

#include "FacadeTestSupport.h"
#include "ModelTestEnvironment.h"
#include "fx/FxFamilies.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
std::string root;

// Takes the lines of the log writer: printing them would cost more than the input they are for.
class SilentLogger : public juce::Logger
{
protected:
    void logMessage(const juce::String&) override {}
};

void removeRoot()
{
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
} // namespace

// The fuzz targets' stand-in for the tests' environment of the same purpose.
const std::string& testRoot()
{
    return root;
}

namespace vexa::fuzz
{
void setUp()
{
    if (!root.empty())
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "vexa_fuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    root = pattern;
    std::atexit(removeRoot);
    useTestFolders(root);
    static SilentLogger logger;
    juce::Logger::setCurrentLogger(&logger);
    vexa::installEffectFamilies();
}

vexa::test::FacadeRig& facade()
{
    setUp();
    static auto* const rig = new vexa::test::FacadeRig();
    return *rig;
}

std::string text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string pathIn(const std::string& relativePath)
{
    return (std::filesystem::path(root) / relativePath).string();
}
} // namespace vexa::fuzz
