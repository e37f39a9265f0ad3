#pragma once

#include <string>

// A preset text from the page as a file for the store to read: a new name in the user's private
// temporary folder, readable by the user alone (0600), removed when this goes out of scope,
// an exception included.
class TemporaryPresetFile
{
public:
    // Writes the text up to its first NUL. A file that cannot be made leaves a path that names
    // nothing, so the reader finds no preset.
    explicit TemporaryPresetFile(const std::string& text);
    ~TemporaryPresetFile();
    TemporaryPresetFile(const TemporaryPresetFile&) = delete;
    TemporaryPresetFile& operator=(const TemporaryPresetFile&) = delete;

    const std::string& path() const noexcept { return filePath; }
    bool written() const noexcept { return made; }

private:
    bool write(const std::string& text);

    std::string filePath;
    bool made = false;
};
