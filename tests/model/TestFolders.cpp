/*
 * Creates the test folders and points the VEXA_* variables at them, replacing earlier values.
 */
#include "ModelTestEnvironment.h"

#include <cstdlib>
#include <filesystem>

void useTestFolders(const std::string& root)
{
    // Only one level is created, so root must already exist; existing folders are kept.
    for (const char* folder : {"Documents", "resources", "tmp"})
        std::filesystem::create_directory(root + "/" + folder);
    setenv("VEXA_DOCUMENTS_DIR", (root + "/Documents").c_str(), 1);
    setenv("VEXA_RESOURCES_DIR", (root + "/resources").c_str(), 1);
    setenv("VEXA_TEMP_DIR", (root + "/tmp").c_str(), 1);
    setenv("VEXA_DRM_PASSPHRASE", testPassphrase, 1);
}
