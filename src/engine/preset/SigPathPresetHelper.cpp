#include "engine/preset/SigPathPresetHelper.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"

#include <tinyxml.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace
{
// A hidden file beside the target, so the rename stays within one file system.
std::string temporaryBeside(const std::string& path)
{
    const std::filesystem::path target(path);
    const std::string name = "." + target.filename().string() + "." + ProductHelper::getUUID() + ".tmp";
    return (target.parent_path() / name).string();
}

bool printInto(const TiXmlDocument& doc, const std::string& file)
{
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        return false;
    bool ok = doc.SaveFile(out);
    ok = std::fflush(out) == 0 && ok;
    ok = std::ferror(out) == 0 && ok;
    ok = fsync(fileno(out)) == 0 && ok;
    return std::fclose(out) == 0 && ok;
}
} // namespace

bool SigPathPresetHelper::TiXmlSaveFile(TiXmlDocument& doc, const std::string& path)
{
    if (path.empty())
        return false;
    const std::string temporary = temporaryBeside(path);
    if (printInto(doc, temporary) && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] Cannot save the xml file to path: %s", path.c_str());
    return false;
}

bool SigPathPresetHelper::TiXmlLoadFile(TiXmlDocument& doc, const std::string& path)
{
    if (path.empty())
        return false;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] Cannot load the xml file from path: %s",
                             path.c_str());
        return false;
    }
    const bool loaded = doc.LoadFile(in, TIXML_ENCODING_UNKNOWN);
    std::fclose(in);
    if (!loaded)
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] The preset file %s is not XML: %s (line %d)",
                             path.c_str(), doc.ErrorDesc(), doc.ErrorRow());
    return loaded;
}

bool SigPathPresetHelper::LoadPreset(const std::string& path)
{
    TiXmlDocument doc;
    return TiXmlLoadFile(doc, path) && LoadPreset(static_cast<const TiXmlDocument&>(doc));
}

bool SigPathPresetHelper::LoadPresetFromString(const char* text)
{
    if (text == nullptr)
        return false;
    TiXmlDocument doc;
    doc.Parse(text, nullptr, TIXML_ENCODING_UTF8);
    return LoadPreset(static_cast<const TiXmlDocument&>(doc));
}
