#pragma once

#include <filesystem>

// The shipped pictures and layout files of the custom amp and pedal renderers: which files,
// their names and what each holds.
namespace ResourceCatalog
{
// Writes every file below `resources`; false when one could not be written.
bool writeAll(const std::filesystem::path& resources);
} // namespace ResourceCatalog
