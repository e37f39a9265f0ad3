/*
 * Moves preset documents between files, strings and the virtual document loader. A load reads the
 * bytes, parses them into a local document and hands that to the derived class, stopping at the
 * first step that fails. A save prints the document and replaces the target file.
 */
#include "engine/preset/SigPathPresetHelper.h"

#include "engine/xml/TiXmlDocument.h"
#include "model/AtomicFile.h"
#include "model/CVLogWithSrcLocation.h"

#include <cstdio>

namespace
{
// The whole file, or false for one that cannot be read or is larger than any document.
bool readWhole(const std::string& path, std::string& bytes)
{
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        return false;
    char chunk[65536];
    bool ok = true;
    // The size is tested before each append, so the buffer never grows past the limit. A file of
    // 100000 bytes arrives as 65536, then 34464, then 0, which ends the loop.
    for (size_t n; ok && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
    {
        ok = bytes.size() + n <= TiXmlDocument::kMaxBytes;
        if (ok)
            bytes.append(chunk, n);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart, so a
    // partly read file is not taken for a whole one.
    ok = ok && std::ferror(in) == 0;
    std::fclose(in);
    return ok;
}

void logRefusal(const char* what, const TiXmlDocument& doc)
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] The preset %s is not XML: %s", what, doc.ErrorDesc());
}
} // namespace

bool SigPathPresetHelper::TiXmlSaveFile(TiXmlDocument& doc, const std::string& path)
{
    if (path.empty())
        return false;
    if (AtomicFile::replace(path, doc.Print()))
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] Cannot save the xml file to path: %s", path.c_str());
    return false;
}

bool SigPathPresetHelper::TiXmlLoadFile(TiXmlDocument& doc, const std::string& path)
{
    if (path.empty())
        return false;
    std::string bytes;
    if (!readWhole(path, bytes))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] Cannot load the xml file from path: %s",
                             path.c_str());
        return false;
    }
    if (doc.Parse(bytes))
        return true;
    logRefusal(("file " + path).c_str(), doc);
    return false;
}

bool SigPathPresetHelper::LoadPreset(const std::string& path)
{
    TiXmlDocument doc;
    // The document overload is virtual, so the derived helper does the loading, and only after a
    // successful parse.
    return TiXmlLoadFile(doc, path) && LoadPreset(static_cast<const TiXmlDocument&>(doc));
}

bool SigPathPresetHelper::LoadPresetFromString(const char* text)
{
    if (text == nullptr)
        return false;
    TiXmlDocument doc;
    // The length stops at the first zero byte, so the text must be null-terminated.
    if (doc.Parse(text, std::char_traits<char>::length(text)))
        return LoadPreset(static_cast<const TiXmlDocument&>(doc));
    logRefusal("text", doc);
    return false;
}
