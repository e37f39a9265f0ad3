#pragma once

#include <string>

// The temporary folder that stands in for documents, resources and temporary files in these
// tests (set through VEXA_DOCUMENTS_DIR, VEXA_RESOURCES_DIR and VEXA_TEMP_DIR).
const std::string& testRoot();

// Makes the three folders inside `root` and points the product's locations and the passphrase
// at them.
void useTestFolders(const std::string& root);

// The passphrase the tests' enciphered fixtures are made with (VEXA_DRM_PASSPHRASE).
constexpr const char* testPassphrase = "Test0Phrase1";
