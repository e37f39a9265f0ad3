#pragma once

#include <string>

class TiXmlDocument;
class TiXmlElement;

// Reads and writes the "TambrelPreset" document of a signal path. One helper serves one save or
// one load. Runs on the caller's thread and takes no lock of its own.
class SigPathPresetHelper
{
public:
    virtual ~SigPathPresetHelper() = default;
    // A new detached "Fxs" element of the whole path (the caller takes it), or null.
    virtual TiXmlElement* SerializeToXml() = 0;
    virtual bool LoadPreset(const TiXmlDocument& doc) = 0;

    // False when the file or text cannot be read, is not XML (logged) or the preset is refused.
    bool LoadPreset(const std::string& path);
    bool LoadPresetFromString(const char* text);

    // Prints the document and saves it with AtomicFile, so a failed or interrupted save leaves
    // the previous file whole. False for an empty path or any failure.
    static bool TiXmlSaveFile(TiXmlDocument& doc, const std::string& path);
    // False for an empty path, a file that cannot be read or one that is not XML (logged).
    static bool TiXmlLoadFile(TiXmlDocument& doc, const std::string& path);
};
