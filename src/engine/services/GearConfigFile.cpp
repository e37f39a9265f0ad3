/*
 * Locates the gear configuration, reads it as plain text and picks out the members filed as
 * amplifiers. Reading and parsing are separate steps joined by the caller, so ampIdentifiers works
 * on text from any source.
 */
#include "engine/services/GearConfigFile.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"
#include "model/_drm_file.h"

std::string GearConfigFile::path()
{
    using P = ProductHelper;
    return P::pathConcat(P::pathConcat(P::pathConcat(P::bundlePath(), "HTML"), "Config"), "Gear.cfg");
}

std::string GearConfigFile::readText()
{
    return readText(path());
}

std::string GearConfigFile::readText(const std::string& path)
{
    _drm_file file{_file(_apath(path))};
    if (file.is_drm())
        return file.decrypt();
    return file.read();
}

bool GearConfigFile::parse(const std::string& text, Json::Value& out)
{
    constexpr const char* what = "gear configuration Gear.cfg";
    if (!text.empty())
        return JsonInput::parseObject(text, out, what);
    // Empty text is logged apart from a parse failure, and out is reset to null so that its
    // earlier content does not survive.
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: missing, unreadable or empty", what);
    out = Json::Value();
    return false;
}

std::vector<std::string> GearConfigFile::ampIdentifiers(const std::string& text)
{
    Json::Value root;
    std::vector<std::string> amps;
    if (!parse(text, root))
        return amps;
    for (const std::string& member : root.getMemberNames())
    {
        // The type test comes first because asString throws for an array or object; the match with
        // "Amp" is case-sensitive.
        const Json::Value& store = JsonInput::member(root[member], "StoreCategory");
        if (store.isString() && store.asString() == "Amp")
            amps.push_back(member);
    }
    return amps;
}
