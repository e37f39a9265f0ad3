#pragma once

#include "ModelTestEnvironment.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

// A JSON array of texts, as the listings give.
inline Json::Value ids(std::initializer_list<const char*> items)
{
    Json::Value array(Json::arrayValue);
    for (const char* item : items)
        array.append(item);
    return array;
}

// A documents and resources tree without any model folder and without the designers' folders,
// and helpers with nothing registered; each test builds what it needs.
class ModelFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"/Documents", "/resources"})
        {
            std::filesystem::remove_all(testRoot() + folder);
            std::filesystem::create_directory(testRoot() + folder);
        }
        VexaAmpHelper::resetProductFolders();
        VexaDistortionHelper::resetProductFolders();
    }

    void TearDown() override
    {
        VexaAmpHelper::resetProductFolders();
        VexaDistortionHelper::resetProductFolders();
    }

    static std::string docs() { return testRoot() + "/Documents"; }
    static std::string html() { return testRoot() + "/resources/HTML"; }

    static void putFile(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // {folder}/{name} with a meta file naming `id` (none when `id` is null).
    static std::string putModel(const std::string& folder, const std::string& name, const char* id,
                                const std::string& displayName = "", const std::string& version = "")
    {
        const std::string model = folder + "/" + name;
        std::filesystem::create_directories(model);
        if (id != nullptr)
            putFile(model + "/meta.json", "{\"id\": \"" + std::string(id) + "\", \"displayName\": \"" +
                                              displayName + "\", \"version\": \"" + version + "\"}");
        return model;
    }
};
