#include "engine/services/GearConfigFile.h"

#include "model/ProductHelper.h"
#include "model/_drm_file.h"

#include <memory>

std::string GearConfigFile::path()
{
    using P = ProductHelper;
    return P::pathConcat(P::pathConcat(P::pathConcat(P::bundlePath(), "HTML"), "Config"), "Gear.cfg");
}

std::string GearConfigFile::readText()
{
    _drm_file file{_file(_apath(path()))};
    if (file.is_drm())
        return file.decrypt();
    return file.read();
}

bool GearConfigFile::parse(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return reader->parse(text.data(), text.data() + text.size(), &out, nullptr);
}

std::vector<std::string> GearConfigFile::ampIdentifiers(const std::string& text)
{
    Json::Value root;
    std::vector<std::string> amps;
    if (!parse(text, root) || !root.isObject())
        return amps;
    for (const std::string& member : root.getMemberNames())
    {
        const Json::Value& entry = root[member];
        if (entry.isObject() && entry["StoreCategory"].isString() &&
            entry["StoreCategory"].asString() == "Amp")
            amps.push_back(member);
    }
    return amps;
}
