/*
 * Gives the state tests a disposable folder tree, small file and log helpers, a catalogue check
 * and a way to kill a working process. The paths hang from testRoot(): resetCatalogue rebuilds the
 * documents and resources below it, and the path helpers point into the result. The file readers
 * return null or empty text on failure instead of reporting it, so the caller's expectation
 * decides.
 */
#include "StateTestSupport.h"

#include "LogCapture.h"
#include "ModelTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// Resources are copied afresh along with the documents because tests may rename or alter them. The
// log is emptied so that earlier lines cannot match.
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
    // Returns a new null value, not root, so a half-parsed document never gets out.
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
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // a caller reads it.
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

// Looking also empties the captured log, so a second call does not see the same lines.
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
// Every list file parses, and every preset entry has its file.
void expectConsistentCatalogue(int round)
{
    for (const char* file : {"bank.json", "favorite.json", "quicksnap.json"})
    {
        if (fs::exists(presetsPath(file)))
        {
            EXPECT_FALSE(readJson(presetsPath(file)).isNull()) << file << " round " << round;
        }
    }
    for (const auto& folder : fs::directory_iterator(presetsFolder()))
    {
        // Folders whose name starts with a dot are left out of the check.
        if (!folder.is_directory() || folder.path().filename().string().front() == '.')
            continue;
        const std::string list = (folder.path() / "preset.json").string();
        if (!fs::exists(list))
            continue;
        const Json::Value presets = readJson(list);
        ASSERT_FALSE(presets.isNull()) << list << " round " << round;
        for (const Json::Value& preset : presets["KeltoPresets"])
            EXPECT_TRUE(fs::exists(folder.path() / (preset["preset_name"].asString() + ".Preset")))
                << preset["preset_name"].asString() << " round " << round;
    }
}

void killAtRandomPoints(int rounds, unsigned seed, const std::function<void(int)>& work,
                        const std::function<void(int)>& check)
{
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            work(round);
            // Should work return, the child ends here without running exit handlers or going back
            // into the test runner.
            std::_Exit(0);
        }
        // Waits 20 to 99 ms. The fixed seed repeats the delays, but not the exact point the child
        // has reached.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 80));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Reaping the child first means that check runs when its writes have stopped.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        check(round);
    }
}
} // namespace vexa::test
