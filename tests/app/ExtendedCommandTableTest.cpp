// The editor's second command table: its order and names, the device commands without a device
// manager and on a real one over a JACK server this test starts (dummy driver, 48000 Hz), and
// the hand-over of device changes to the message thread.
#include "app/ExtendedCommandTable.h"
#include "app/AppGlobals.h"
#include "bridge/ModalLoop.h"

#include "commands/CommandTestSupport.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
Json::Value parsed(const std::string& text)
{
    // The parser's verdict is dropped: text without any JSON leaves the value null, so a null
    // result can mean either an empty answer or a literal null.
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// Commands go through the dispatcher, with the table registered as its extension, so run covers
// the routing as well as the command. The members are declared in order of dependence: the table
// refers to the dispatcher and the dispatcher to the editor, and destruction runs the other way
// round.
class ExtendedCommandTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        dispatcher = std::make_unique<NativeCommandDispatcher>(nullptr, nullptr, editor);
        // The dialog callback answers "no file" at once, so a dialog command cannot block a test
        // run.
        table = std::make_unique<ExtendedCommandTable>(*dispatcher, [](const FileDialogs::Request&)
                                                       { return std::optional<std::string>(); });
        dispatcher->setExtendedCommands(table->asExtendedCommands());
    }

    void TearDown() override
    {
        // Both are globals that outlive the fixture; left alone, they would carry one test's
        // manager and error into the next.
        g_device_manager = nullptr;
        g_last_device_error = {};
    }

    Json::Value run(const std::string& cmd, const std::string& text = "")
    {
        return parsed(dispatcher->executeNativeCommand(cmd, text));
    }

    vexa::test::FakeEditor editor;
    std::unique_ptr<NativeCommandDispatcher> dispatcher;
    std::unique_ptr<ExtendedCommandTable> table;
};

// A JACK server of this process's own, with the dummy driver; gone with the suite. Servers
// started side by side disturb each other, so only the serial CTest entry app.devices (which sets
// VEXA_JACK_TESTS) starts one.
class JackServer
{
public:
    JackServer()
    {
        if (std::getenv("VEXA_JACK_TESTS") == nullptr)
            return;
        // The process id keeps test processes apart. The variable is set before the spawn because
        // the child receives this environment, and JACK clients in this process and the probe
        // below find the server by the same name.
        const std::string name = "vexa-devices-" + std::to_string(getpid());
        setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        if (!spawn())
            return;
        // A started process is not yet a server that takes clients. jack_lsp exits with 0 only
        // once it could connect, so it is asked up to 100 times with 100 ms between, about 10 s of
        // pauses at most.
        for (int i = 0; i < 100 && !running; ++i)
        {
            juce::ChildProcess probe;
            running =
                probe.start("jack_lsp", 0) && probe.waitForProcessToFinish(5000) && probe.getExitCode() == 0;
            if (!running)
                juce::Thread::sleep(100);
        }
    }
    // A server that is killed outright leaves its shared memory registered, and JACK refuses
    // new servers once a few such entries pile up: it gets the chance to clean up first.
    ~JackServer()
    {
        // Without a child pid is -1, and kill(-1, ...) would signal all processes this user may
        // signal.
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        int status = 0;
        // Polls for up to 50 times 100 ms, 5 s in all. WNOHANG returns 0 while the child still
        // runs; a return of pid also reaps it, so no zombie stays behind.
        for (int i = 0; i < 50; ++i, juce::Thread::sleep(100))
            if (waitpid(pid, &status, WNOHANG) == pid)
                return;
        ::kill(pid, SIGKILL);
        // SIGKILL cannot be caught, so this wait may block: it only collects the dead child.
        waitpid(pid, &status, 0);
    }

    // Stays false when the variable is unset, the spawn fails or no probe gets through; the device
    // tests then skip instead of failing.
    bool running = false;

private:
    bool spawn()
    {
        // The rate of 48000 is what the device info test expects to find; the closing nullptr ends
        // the argument list, as posix_spawnp requires.
        const char* const argv[] = {"jackd", "--no-realtime", "-d",   "dummy", "-r", "48000",
                                    "-p",    "128",           nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        // The server's own output goes to /dev/null, keeping it out of the test log.
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int failed =
            posix_spawnp(&pid, "jackd", &quiet, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&quiet);
        // After a failed spawn the content of pid is unspecified, so it is put back to the value
        // the destructor takes for "no child".
        if (failed != 0)
            pid = -1;
        return failed == 0;
    }

    pid_t pid = -1;
};

// Records on which thread the device was last started.
class StartProbe : public juce::AudioIODeviceCallback
{
public:
    // The device plays whatever is left in the output buffers, so they are cleared; entries for
    // inactive channels can be null.
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int outputCount,
                                          int samples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int c = 0; c < outputCount; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::clear(outputs[c], samples);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override
    {
        ++starts;
        if (!juce::MessageManager::existsAndIsCurrentThread())
            ++startsOffMessageThread;
    }
    void audioDeviceStopped() override {}

    // Atomic because the device may be started on one thread while the test reads the counts on
    // another.
    std::atomic<int> starts{0};
    std::atomic<int> startsOffMessageThread{0};
};

// One server serves the whole suite, since starting it is slow, while each test opens a device
// manager of its own on it.
class JackDeviceTest : public ExtendedCommandTableTest
{
protected:
    static void SetUpTestSuite() { jack = std::make_unique<JackServer>(); }
    static void TearDownTestSuite() { jack.reset(); }

    void SetUp() override
    {
        // The skip returns before anything is made, yet googletest still calls TearDown, which
        // therefore has to cope with a null manager.
        if (!jack->running)
            GTEST_SKIP() << "no JACK server (run by app.devices)";
        ExtendedCommandTableTest::SetUp();
        manager = std::make_unique<juce::AudioDeviceManager>();
        juce::XmlElement setup("DEVICESETUP");
        setup.setAttribute("deviceType", "JACK");
        setup.setAttribute("audioOutputDeviceName", "system");
        setup.setAttribute("audioInputDeviceName", "system");
        // A server that has only just started may refuse its first clients.
        juce::String error;
        // The pause grows with each failure: 200, 400, 600, 800 and 1000 ms, 3 s in all before the
        // assertion below reports the last error.
        for (int attempt = 1; attempt <= 5; ++attempt)
        {
            // The final false forbids falling back to a default device, so success means the JACK
            // setup above was opened.
            error = manager->initialise(2, 2, &setup, false);
            if (error.isEmpty())
                break;
            juce::Thread::sleep(200 * attempt);
        }
        ASSERT_EQ(error, "");
        ASSERT_EQ(manager->getCurrentAudioDeviceType(), "JACK");
        // A plain pointer to the manager this fixture owns, set only after the device is known to
        // be open.
        g_device_manager = manager.get();
    }

    void TearDown() override
    {
        // The base class clears the global pointer first; the other order would leave it pointing
        // at a destroyed manager for a moment.
        ExtendedCommandTableTest::TearDown();
        manager.reset();
    }

    // The JACK entry of "options".
    static Json::Value jackOption(const Json::Value& info)
    {
        for (const Json::Value& option : info["options"])
            if (option["name"] == "JACK")
                return option;
        // Null when JACK is not listed, which the caller tells apart with isObject.
        return {};
    }

    static std::unique_ptr<JackServer> jack;
    std::unique_ptr<juce::AudioDeviceManager> manager;
};

std::unique_ptr<JackServer> JackDeviceTest::jack;
} // namespace

TEST_F(ExtendedCommandTableTest, TheTableNamesItsCommandsInOrder)
{
    const std::vector<std::string> expected = {"FileSystem.showFileOpenDialog",
                                               "FileSystem.contentOfFile",
                                               "FileSystem.showFileSaveDialog",
                                               "FileSystem.saveFile",
                                               "FileSystem.getFileList",
                                               "FileSystem.isDirectory",
                                               "FileSystem.userDocumentsDirectory",
                                               "FileSystem.userDesktopDirectory",
                                               "FileSystem.deleteFile",
                                               "FileSystem.createDirectory",
                                               "FileSystem.getFactoryPresetPath",
                                               "Standalone.getDeviceInfo",
                                               "Standalone.SetDeviceType",
                                               "Standalone.SetInputDevice",
                                               "Standalone.SetOutputDevice",
                                               "Standalone.SetInputDeviceChannel",
                                               "Standalone.SetOutputDeviceChannel",
                                               "Standalone.SetDeviceSampleRate",
                                               "Standalone.SetDeviceBufferSize",
                                               "Standalone.SetInputMidiDevice",
                                               "Standalone.PlayTestSound"};
    EXPECT_EQ(table->names(), expected);
    EXPECT_TRUE(run("FileSystem.userDocumentsDirectory").isString());
    for (const char* other : {"filesystem.userDocumentsDirectory", "FileSystem.UserDocumentsDirectory",
                              "Standalone.getdeviceinfo", "FileSystem", "FileSystem."})
    {
        // A marker the table must not touch: names match exactly, including case, and a name it
        // does not hold leaves the result as it came in.
        Json::Value result = "untouched";
        table->execute(other, {}, result);
        EXPECT_EQ(result, "untouched") << other;
    }
}

TEST_F(ExtendedCommandTableTest, DeviceCommandsWithoutAManagerOnlyReport)
{
    EXPECT_TRUE(run("Standalone.getDeviceInfo").isNull());
    EXPECT_TRUE(run("Standalone.PlayTestSound").isNull());
    // One parameter object holds a field for each of the four commands. Without a manager they
    // still answer with an empty error, not with null as the two above do.
    for (const char* cmd : {"Standalone.SetDeviceBufferSize", "Standalone.SetDeviceType",
                            "Standalone.SetInputDeviceChannel", "Standalone.SetInputMidiDevice"})
        EXPECT_EQ(run(cmd, R"({"bufferSize": 256, "type": "JACK", "ChannelIndex": 1, "DeviceName": "x"})"),
                  parsed(R"({"error": ""})"))
            << cmd;
}

TEST_F(JackDeviceTest, DeviceInfoListsJackWithTheServersRate)
{
    const Json::Value info = run("Standalone.getDeviceInfo");
    const Json::Value jackEntry = jackOption(info);
    ASSERT_TRUE(jackEntry.isObject()) << info.toStyledString();
    bool has48k = false;
    for (const Json::Value& rate : jackEntry["sampleRate"])
        has48k = has48k || rate.asDouble() == 48000.0;
    EXPECT_TRUE(has48k) << jackEntry["sampleRate"].toStyledString();
    EXPECT_TRUE(jackEntry["bufferSize"].isArray());
    EXPECT_TRUE(jackEntry["InputChannels"].isArray());
    EXPECT_EQ(info["current"]["AudioDeviceType"], "JACK");
    EXPECT_EQ(info["current"]["sampleRate"].asDouble(), 48000.0);
    EXPECT_EQ(info["error"], "");
}

TEST_F(JackDeviceTest, ChannelChangesAreTheUsersChoice)
{
    EXPECT_EQ(run("Standalone.SetInputDeviceChannel", R"({"ChannelIndex": 1, "Enable": true})"),
              parsed(R"({"error": ""})"));
    const Json::Value current = run("Standalone.getDeviceInfo")["current"];
    EXPECT_EQ(current["useDefaultInputChannels"], false);
    // inputChannels is a bit mask: channel index 1 is bit 1, value 2.
    EXPECT_NE(current["inputChannels"].asInt() & 2, 0);

    // An index no device has is refused before anything changes.
    for (const char* index : {"-1", "256", "100000000"})
    {
        const Json::Value answer = run("Standalone.SetOutputDeviceChannel",
                                       std::string(R"({"Enable": true, "ChannelIndex": )") + index + "}");
        EXPECT_FALSE(answer["error"].asString().empty()) << index;
    }
    // The refused calls must not have turned the outputs into a user's choice either.
    EXPECT_EQ(run("Standalone.getDeviceInfo")["current"]["useDefaultOutputChannels"], true);
}

TEST_F(JackDeviceTest, UnknownTypesAndMidiInputsAreReported)
{
    EXPECT_FALSE(run("Standalone.SetDeviceType", R"({"type": "Nope"})")["error"].asString().empty());
    // A refused type leaves the current device type in place.
    EXPECT_EQ(manager->getCurrentAudioDeviceType(), "JACK");
    EXPECT_EQ(run("Standalone.SetDeviceType", R"({"type": "JACK"})"), parsed(R"({"error": ""})"));
    const Json::Value midi =
        run("Standalone.SetInputMidiDevice", R"({"DeviceName": "No such input", "Enable": true})");
    EXPECT_NE(midi["error"].asString().find("No such input"), std::string::npos);
    // A known type answers whether a device of it opened (there may be none here).
    const Json::Value alsa = run("Standalone.SetDeviceType", R"({"type": "ALSA"})");
    EXPECT_EQ(manager->getCurrentAudioDeviceType(), "ALSA");
    // Both sides are booleans: the error is empty exactly when a device is open, so the check
    // holds on machines with and without ALSA devices.
    EXPECT_EQ(alsa["error"].asString().empty(), manager->getCurrentAudioDevice() != nullptr) << alsa["error"];
}

TEST_F(JackDeviceTest, DeviceChangesFromAnotherThreadRunOnTheMessageThread)
{
    StartProbe probe;
    manager->addAudioCallback(&probe);
    // Adding a callback while a device is open already calls audioDeviceAboutToStart, on this
    // thread. The counts start again from zero so that only the command's restart is measured.
    probe.starts = 0;
    probe.startsOffMessageThread = 0;
    std::atomic<bool> done{false};
    Json::Value answer;
    std::thread caller(
        [&]
        {
            // The command blocks this thread until its answer is there; answer is written before
            // done is set, and the test reads it only after the join.
            answer = parsed(dispatcher->executeNativeCommand("Standalone.SetInputDeviceChannel",
                                                             R"({"ChannelIndex": 0, "Enable": false})"));
            done = true;
        });
    // This is the message thread, and the device change needs it. Joining straight away would
    // leave both threads waiting for each other, so messages are run until the caller is done.
    ModalLoop::runUntil([&] { return done.load(); }, 60000);
    caller.join();
    // The probe is a local, so it must leave the manager before it goes out of scope.
    manager->removeAudioCallback(&probe);
    EXPECT_EQ(answer, parsed(R"({"error": ""})"));
    // At least one start shows that the change really restarted the device; without it, zero
    // starts off the message thread would prove nothing.
    EXPECT_GE(probe.starts.load(), 1);
    EXPECT_EQ(probe.startsOffMessageThread.load(), 0);
}
