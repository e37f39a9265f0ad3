/*
 * Gives the model tests a writable copy of the shipped factory folders and small helpers to list
 * folders and to read and write their text and JSON files. The base SetUp empties the documents
 * and resources trees, so a derived fixture calls installFactoryFolders after it.
 */
#pragma once

#include "BoundModel.h"
#include "ModelFolderFixture.h"
#include "custom/BlockModel.h"
#include "custom/CustomFolderRegistration.h"
#include "custom/SigPathModel.h"
#include "dsp/LibCommon.h"
#include "engine/module/SigPathImpl.h"
#include "model/JsonInput.h"

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The model folder tests: the shipped factory folders copied into the test resources, the
// product folders registered as at start-up.
class CustomModelFixture : public ModelFolderFixture
{
protected:
    static std::string factoryAmps() { return html() + "/FactoryDefaultAmps"; }
    static std::string factoryPedals() { return html() + "/FactoryDefaultDistortions"; }

    static void installFactoryFolders()
    {
        namespace fs = std::filesystem;
        // The base SetUp leaves the resources folder empty, and a recursive copy creates its
        // target folder but not that folder's missing parents.
        fs::create_directories(html());
        for (const char* name : {"FactoryDefaultAmps", "FactoryDefaultDistortions"})
            fs::copy(std::string(VEXA_SOURCE_RESOURCES) + "/HTML/" + name, html() + "/" + name,
                     fs::copy_options::recursive);
    }

    // The identifiers of the folders in `folder`, in name order.
    static std::vector<std::string> modelsIn(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives entries in no fixed order; sorting makes the first model the
        // same on each run.
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string fileText(const std::string& path)
    {
        // Binary mode keeps line ends as stored. A file that cannot be opened reads as empty text.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static Json::Value jsonFile(const std::string& path)
    {
        Json::Value json;
        JsonInput::parse(fileText(path), json, path.c_str());
        return json;
    }

    static void putJson(const std::string& path, const Json::Value& json)
    {
        // putFile creates missing parent folders and replaces the whole file, so callers read,
        // change and write back the full document.
        putFile(path, Json::StyledWriter().write(json));
    }
};
