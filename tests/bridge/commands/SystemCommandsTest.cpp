// The built-ins of the program's facts, the settings and application model, the log, the open
// service and the update commands, on a real processor. The clipboard and key forwarding need a
// display (DesktopCommandsTest).
#include "bridge/AppInfoCommands.h"
#include "bridge/SettingsCommands.h"

#include "ModelTestEnvironment.h"
#include "commands/ProcessorFixture.h"
#include "model/ProductHelper.h"
#include "shell/AppProcessorModels.h"
#include "shell/PluginHostType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// Gives the fake editor the real application model of the processor, so the model commands work on
// live data. The pointer is borrowed and valid only while the processor exists.
class SystemCommandsTest : public vexa::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        auto* models = dynamic_cast<AppProcessorModels*>(processor->modelsForTests());
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a model.
        ASSERT_NE(models, nullptr);
        editor.app = &models->appModel();
    }
};

// Stands in for xdg-open: writes each argument it got, NUL-terminated, to $VEXA_OPEN_ARGS.
class FakeOpenHelper
{
public:
    FakeOpenHelper() : folder(fs::path(testRoot()) / "fake-bin"), args(folder / "args")
    {
        fs::create_directories(folder);
        // A file from an earlier run would make arguments() return at once with old content.
        fs::remove(args);
        const fs::path script = folder / "xdg-open";
        // The temporary stream closes here, so the script is complete before it is made executable
        // and run.
        std::ofstream(script)
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$VEXA_OPEN_ARGS\"\n";
        fs::permissions(script, fs::perms::owner_all);
        oldPath = std::getenv("PATH");
        // The folder goes in front of the old PATH, so a search for xdg-open finds this script
        // before an installed one. The child process inherits both variables.
        setenv("PATH", (folder.string() + ":" + oldPath).c_str(), 1);
        setenv("VEXA_OPEN_ARGS", args.c_str(), 1);
    }
    ~FakeOpenHelper() { setenv("PATH", oldPath.c_str(), 1); }

    // The arguments, once the helper has run (empty after 10 s without).
    std::vector<std::string> arguments() const
    {
        // 1000 rounds of 10 ms make up the 10 s.
        for (int i = 0; i < 1000 && !fs::exists(args); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The shell creates the file before printf has written to it, so its existence alone does
        // not mean that the arguments are complete.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(args, std::ios::binary);
        std::vector<std::string> all;
        // An argument cannot contain a NUL, so splitting there keeps spaces, quotes and line
        // breaks inside it. The NUL after the last argument adds no empty entry.
        for (std::string arg; std::getline(in, arg, '\0');)
            all.push_back(arg);
        return all;
    }

    // The constructor builds `args` from `folder`, so `folder` has to be declared first.
    fs::path folder;
    fs::path args;
    std::string oldPath;
};
} // namespace

TEST_F(SystemCommandsTest, EnvironmentAndVersionFacts)
{
    const Json::Value info = runJson("DSP.getInfo");
    for (const char* key : {"date", "time", "revision"})
        EXPECT_TRUE(info[key].isString()) << key;
    EXPECT_EQ(info["run_mode"], "standalone");
    // The same processor reports another mode once the editor says it is in configuration, so the
    // value is read at each call.
    editor.config = true;
    EXPECT_EQ(runJson("DSP.getInfo")["run_mode"], "standalone-config");

    EXPECT_EQ(runJson("Native.Is64bitCpuArch"), true);
    EXPECT_EQ(runJson("AudioProcessorManager.isDebug"), false);
    EXPECT_EQ(runJson("AudioProcessorManager.IsStandaloneMode"), true);
    EXPECT_EQ(runJson("Application.docPath"), ProductHelper::docPath());
    EXPECT_FALSE(runJson("AudioProcessorManager.AppVersion").asString().empty());
    EXPECT_FALSE(runJson("AudioProcessorManager.OSVersion").asString().empty());
    EXPECT_EQ(runJson("AudioProcessorManager.HostVersion"),
              AppInfoCommands::hostName(PluginHostType::getHostPath()));

    const std::string id = runJson("AudioProcessorManager.ProcessorID").asString();
    // The length of a UUID written with its four hyphens: 32 digits and 4 separators.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id, processor->processorId());

    // The wrapper type is shared by all processors in the program, so the old value is put back
    // for the tests that follow.
    const int saved = CVAudioProcessor::currentWrapperType;
    CVAudioProcessor::currentWrapperType = 5;
    EXPECT_EQ(runJson("AudioProcessorManager.AppFormat"), "Standalone");
    CVAudioProcessor::currentWrapperType = saved;
}

TEST(AppInfoCommands, FormatNamesAndHostNames)
{
    // Codes 0 and 6 lie just outside the named range 1 to 5 and get the fallback name.
    const std::pair<int, const char*> formats[] = {{1, "VST"},      {2, "Audio Unit"}, {3, "RTAS"},
                                                   {4, "AAX"},      {5, "Standalone"}, {0, "Undefined"},
                                                   {6, "Undefined"}};
    for (const auto& [code, name] : formats)
        EXPECT_EQ(AppInfoCommands::formatName(code), name) << code;
    // The name is what follows the last slash: the whole text when there is none, and nothing when
    // the path ends with one.
    const std::pair<const char*, const char*> hosts[] = {{"/usr/bin/vexa-fx", "vexa-fx"},
                                                         {"vexa-fx", "vexa-fx"},
                                                         {"/opt/a b/Host 2", "Host 2"},
                                                         {"/dir/", ""},
                                                         {"", ""}};
    for (const auto& [path, name] : hosts)
        EXPECT_EQ(AppInfoCommands::hostName(path), name) << path;
}

TEST_F(SystemCommandsTest, SettingsMenuApplicationModelAndBottomBar)
{
    editor.settings["menu"] = "template";
    EXPECT_EQ(runJson("AudioProcessorManager.GetSysSettings"), editor.settings);
    EXPECT_EQ(run("AudioProcessorManager.SaveSettings", R"({"volume": 3})"), "null\n");
    EXPECT_EQ(editor.settings["volume"], 3);

    Json::Value model = runJson("AppModel.serializeToJson");
    EXPECT_TRUE(model.isMember("bottomBar"));
    EXPECT_TRUE(model.isMember("project"));
    // The lock is flipped from whatever it was, so the check works for either default and cannot
    // pass without a change.
    const bool lock = model["bottomBar"]["inputLevelLock"].asBool();
    model["bottomBar"]["inputLevelLock"] = !lock;
    EXPECT_EQ(run("AppModel.deserializeJson", model.toStyledString()), "null\n");
    EXPECT_EQ(runJson("AppModel.serializeToJson")["bottomBar"]["inputLevelLock"], !lock);

    Json::Value bar = runJson("AudioProcessorManager.GetBottomBar");
    // The change was made through AppModel and is read here through the bottom bar command, so
    // both must work on the same model.
    EXPECT_EQ(bar["inputLevelLock"], !lock);
    // The list holds a single delay, counting every command this test has run so far.
    EXPECT_EQ(editor.repaintDelays, std::vector<int>{SettingsCommands::kBottomBarRepaintMs});
    // Goes the other way: the bar is written through its own command and returns to the first lock
    // value.
    bar["inputLevelLock"] = lock;
    EXPECT_EQ(run("AudioProcessorManager.SetBottomBar", bar.toStyledString()), "null\n");
    EXPECT_EQ(runJson("AudioProcessorManager.GetBottomBar")["inputLevelLock"], lock);

    // An editor without a model answers null.
    editor.app = nullptr;
    for (const char* cmd : {"AppModel.serializeToJson", "AudioProcessorManager.GetBottomBar"})
        EXPECT_EQ(run(cmd), "null\n") << cmd;
}

TEST_F(SystemCommandsTest, ConsoleLogWritesTheMessageAsText)
{
    // The percent signs must come out as written. Were the message used as a format string, %n and
    // %s would be taken as conversions.
    EXPECT_EQ(run("Console.Log", R"({"message": "%n%s page says"})"), "null\n");
    EXPECT_EQ(vexa::test::logLinesWith("%n%s page says"), 1);
}

TEST_F(SystemCommandsTest, NativeOpenHandsTheTextToTheHelperAsOneArgument)
{
    FakeOpenHelper helper;
    const fs::path touched = fs::path(testRoot()) / "touched";
    // The text has spaces, both kinds of quotes, a command substitution, backticks and a
    // semicolon. If a shell read it, it would be split or changed, and the touch would create the
    // file checked at the end.
    const std::string text = "/tmp/a file \"quoted\" 'single' $(touch " + touched.string() + ") `id`; echo";
    // The parameter is a bare JSON string, and toStyledString() escapes the quotes inside it.
    Json::Value param(text);
    EXPECT_EQ(run("Native.Open", param.toStyledString()), "null\n");
    // Waits for the helper, so the check for the touched file below comes after the command had
    // its chance to run.
    EXPECT_EQ(helper.arguments(), std::vector<std::string>{text});
    EXPECT_FALSE(fs::exists(touched));
}

TEST_F(SystemCommandsTest, UpdateCommandsWithoutAFeed)
{
    // Before any check the progress is exactly this object, with no further members.
    Json::Value idle;
    idle["rc"] = false;
    EXPECT_EQ(runJson("Update.getProgress"), idle);
    const Json::Value check = runJson("Update.Check");
    EXPECT_EQ(check["rc"], false);
    // A failed check must give a reason in "error", not only rc false.
    EXPECT_FALSE(check["error"].asString().empty());
    EXPECT_EQ(runJson("Update.Download")["rc"], false);
    // After the failed check and download just rc is compared, not the whole object as at the
    // start.
    EXPECT_EQ(runJson("Update.getProgress")["rc"], false);
}
