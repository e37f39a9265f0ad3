#include "AppTestFolders.h"

#include "ModelTestEnvironment.h"
#include "engine/facade/DataLayoutCheck.h"
#include "model/ProductHelper.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void prepareAppTestFolders()
{
    fs::remove_all(testRoot() + "/resources");
    fs::copy(VEXA_SOURCE_RESOURCES, testRoot() + "/resources", fs::copy_options::recursive);
    // The engine keeps the documents folder only when its layout marker is current.
    const fs::path presets = fs::path(ProductHelper::docPath()) / "Presets";
    fs::create_directories(presets);
    std::ofstream(presets / "version.id") << DataLayoutCheck::kLayoutId << "\n";
}
