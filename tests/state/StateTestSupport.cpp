#include "StateTestSupport.h"

#include "LogCapture.h"
#include "ModelTestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vexa::test
{
std::string docFolder()
{
    return testRoot() + "/Documents/VEXA_FX";
}

std::string presetsFolder()
{
    return docFolder() + "/Presets";
}

std::string presetsPath(const std::string& relative)
{
    return presetsFolder() + "/" + relative;
}

std::string factoryResources()
{
    return testRoot() + "/resources/HTML/KeltoDefaultPresets";
}

void resetCatalogue()
{
    fs::remove_all(testRoot() + "/Documents");
    fs::create_directories(testRoot() + "/Documents");
    fs::remove_all(testRoot() + "/resources");
    fs::create_directories(testRoot() + "/resources");
    fs::copy(VEXA_SOURCE_RESOURCES, testRoot() + "/resources", fs::copy_options::recursive);
    LogCapture::instance().take();
}

Json::Value readJson(const std::string& path)
{
    std::ifstream in(path);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!in || !Json::parseFromStream(builder, in, &root, &errors))
        return Json::Value();
    return root;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

void writeJson(const std::string& path, const Json::Value& json)
{
    writeText(path, json.toStyledString());
}

bool exists(const std::string& path)
{
    return fs::exists(path);
}

Json::Value listItems(const std::string& relative, const char* root)
{
    return readJson(presetsPath(relative))[root];
}

bool logged(const std::string& fragment)
{
    bool found = false;
    for (const std::string& line : LogCapture::instance().take())
        found = found || line.find(fragment) != std::string::npos;
    return found;
}

void clearLog()
{
    LogCapture::instance().take();
}
} // namespace vexa::test
