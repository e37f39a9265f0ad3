/*
 * Puts test pages on disk, as given or enciphered first under the passphrase the bridge tests
 * share.
 */
#include "BridgeTestSupport.h"

#include "EncipheredText.h"

#include <filesystem>
#include <fstream>

namespace vexa::test
{
std::string encipheredPage(const std::string& plain)
{
    return encipheredText(plain, "page");
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps enciphered bytes and line ends unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace vexa::test
