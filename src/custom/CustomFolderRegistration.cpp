/*
 * Sets where custom amplifiers and pedals are looked for and saved. Leftovers of unfinished saves
 * are removed first; then the resource folder and the documents folders are added, for amplifiers
 * and after them for pedals.
 */
#include "custom/CustomFolderRegistration.h"

#include "custom/ModelFolderWriter.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "model/PlatformPaths.h"
#include "model/ProductHelper.h"

#include <filesystem>
#include <system_error>

namespace
{
// The companion designers' documents folders count only when they are there at start-up.
bool documentsFolderExists(const char* name)
{
    // The overload with an error code does not throw, so a folder that cannot be examined counts
    // as absent.
    std::error_code error;
    return std::filesystem::is_directory(ProductHelper::pathConcat(getUserDocumentsPath(), name), error);
}
} // namespace

void CustomFolderRegistration::registerProductFolders()
{
    // All three folders are cleaned, whether or not they are registered below.
    for (const char* name : {"VEXA_FX", "Vexa", "VEXA_Pedal"})
        ModelFolderWriter::removeLeftovers(ProductHelper::pathConcat(getUserDocumentsPath(), name));
    // The flag is true for the factory folders of the resources and false for the documents
    // folders.
    VexaAmpHelper::insertProductFolderName(ProductHelper::folderOfFactoryDefaultAmpsInBundle(), true);
    VexaAmpHelper::insertProductFolderName("VEXA_FX", false);
    VexaAmpHelper::setSaveFolderName("VEXA_FX");
    if (documentsFolderExists("Vexa"))
    {
        VexaAmpHelper::insertProductFolderName("Vexa", false);
        VexaAmpHelper::setSaveFolderName("Vexa");
    }
    VexaDistortionHelper::insertProductFolderName(ProductHelper::folderOfFactoryDefaultDistortionsInBundle(),
                                                  true);
    if (documentsFolderExists("VEXA_Pedal"))
    {
        VexaDistortionHelper::insertProductFolderName("VEXA_Pedal", false);
        VexaDistortionHelper::setSaveFolderName("VEXA_Pedal");
    }
}
