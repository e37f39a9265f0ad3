/*
 * Drives the "IPC." commands over real named pipes in the temporary folder, in both directions.
 * Requests go through the dispatcher to the handler, which tells another instance through a client
 * and then removes the linked pedals from the rig's signal path; the tests read the pipe's other
 * end, the layout and the log. In the other direction a server takes messages from its pipe and
 * hands them to the same dispatcher. The dispatcher, rig and model are shared by the fixture, and
 * the log is emptied after set-up so that later counts cover the test alone.
 */
#include "bridge/CVIPCClient.h"
#include "bridge/CVIPCServer.h"
#include "bridge/IPCNativeCommandHandler.h"
#include "bridge/NativeCommandDispatcher.h"
#include "bridge/NativeContext.h"
#include "commands/CommandTestSupport.h"

#include "FacadeTestSupport.h"
#include "LogCapture.h"
#include "model/ProductHelper.h"
#include "state/KeltoSigPathModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using vexa::test::logLinesWith;

namespace
{
// A handler under another prefix that counts its calls.
class Counter : public NativeCommandHandler
{
public:
    // Registered under "T", this gives the server a command that exists but lies outside "IPC.",
    // so a count of 0 means refused rather than unknown.
    Counter()
    {
        addCommands({{"Run", [this](NativeContext&) { ++calls; }}});
    }
    int calls = 0;
};

// The reading end of another instance's pipe, made by the test.
struct Listener
{
    // Creates both pipes of the pair under the given name. mkfifo fails on an existing path, so a
    // name left over from another test shows up here.
    explicit Listener(const std::string& name) : path(ProductHelper::systemTempPath() + name)
    {
        EXPECT_EQ(mkfifo((path + "_in").c_str(), 0600), 0);
        EXPECT_EQ(mkfifo((path + "_out").c_str(), 0600), 0);
        // Without O_NONBLOCK, opening the reading end would block until a writer appears, and the
        // writer is started later by the same test.
        reader = open((path + "_in").c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(reader, 0);
    }
    ~Listener()
    {
        close(reader);
        unlink((path + "_in").c_str());
        unlink((path + "_out").c_str());
    }
    // Drains what is in the pipe without waiting. The loop ends at 0, when no writer is left, and
    // at -1, when a writer is still there but has sent nothing more, so silence gives an empty
    // string.
    std::string received()
    {
        std::string bytes;
        char chunk[4096];
        for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, static_cast<size_t>(n));
        return bytes;
    }

    std::string path;
    int reader = -1;
};

class IPCCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be set before addPedal so that both pedals carry the id "P" the requests name.
        rig.custom.onPedal = [](vexa::test::FakeVexaDist& pedal) { pedal.metaOnDisk["id"] = "P"; };
        rig.addPedal(0, 0);
        rig.add(0, 1, "KELTO.Volume");
        rig.addPedal(0, 2);
        model.m_keltoSigPath = rig.path.get();
        dispatcher.registerHandler("IPC", std::make_unique<IPCNativeCommandHandler>(&model));
        LogCapture::instance().take();
    }
    // The path belongs to the rig; the model lets go of it before the fixture's members are
    // destroyed.
    void TearDown() override { model.m_keltoSigPath = nullptr; }

    // Inside the fixture this name hides the POSIX unlink; Listener stands outside and still
    // reaches the system call.
    std::string unlink(const std::string& request)
    {
        return dispatcher.executeNativeCommand("IPC.UnlinkPedal", request);
    }

    // The untouched layout. Both pedals have the id "P", so a successful unlink removes the two at
    // once and leaves "Volume".
    static constexpr const char* kBoth = "PEDAL-1 Volume PEDAL-1";

    vexa::test::FacadeRig rig;
    KeltoSigPathModel model;
    vexa::test::FakeEditor editor;
    NativeCommandDispatcher dispatcher{nullptr, nullptr, editor};
};

// A missing target and a null one are treated alike: the answer is null rather than false, and the
// pedals stay.
TEST_F(IPCCommandsTest, WithoutATargetNothingIsSentOrRemoved)
{
    EXPECT_EQ(unlink(R"({"pedalId": "P"})"), "null\n");
    EXPECT_EQ(unlink(R"({"pedalId": "P", "notifyToPlugin": null})"), "null\n");
    EXPECT_EQ(rig.layout(), kBoth);
}

// The notice comes before the removal. If it fails, the pedals must stay, or the other instance
// would go on believing in a link that is gone.
TEST_F(IPCCommandsTest, ATargetThatCannotBeToldKeepsThePedals)
{
    // A plain file where the pipe would be: never opened, nothing written into it.
    const std::string planted = ProductHelper::systemTempPath() + "planted";
    for (const char* end : {"_in", "_out"})
        std::ofstream(planted + end) << "keep";
    // Left behind by an instance that is gone: nobody reads, the write times out.
    const Listener stale("stale");
    // The pipes remain on disk with no reader behind them.
    close(stale.reader);
    struct Case
    {
        const char* name;
        const char* logged;
    };
    // Two names hold path separators and are refused as names, before a connection is tried; the
    // other three fail at connecting or at writing. The log text tells these stages apart, since
    // the answer is false for all five.
    for (const Case& c :
         {Case{"nobody", "connect to pipe: nobody failure!"}, Case{"../x", "refused pipe name \"../x\""},
          Case{"/tmp/x", "refused pipe name \"/tmp/x\""},
          Case{"planted", "connect to pipe: planted failure!"}, Case{"stale", "to plugin: stale failure!"}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unlink(std::string(R"({"pedalId": "P", "notifyToPlugin": ")") + c.name + "\"}"), "false\n");
        EXPECT_EQ(logLinesWith(c.logged), 1);
        EXPECT_EQ(rig.layout(), kBoth);
    }
    std::string kept;
    std::getline(std::ifstream(planted + "_in"), kept);
    EXPECT_EQ(kept, "keep");
}

TEST_F(IPCCommandsTest, TheListenerGetsOneFrameAndThePedalsGo)
{
    Listener peer("peer");
    const std::string request = R"({"notifyToPlugin": "peer", "pedalId": "P", "extra": [1, "two"]})";
    EXPECT_EQ(unlink(request), "true\n");
    EXPECT_EQ(rig.layout(), "Volume");

    const std::string bytes = peer.received();
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x2c\x9e\xb4\xf2", 4));
    const auto byte = [&bytes](size_t i)
    { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    // The frame is four fixed bytes, the payload length with its low byte first, then the payload.
    // A length of 300 would arrive as 2c 01 00 00. The cast through unsigned char above keeps
    // bytes from 0x80 up from being sign-extended into the higher ones.
    const uint32_t length = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    ASSERT_EQ(bytes.size(), 8u + length) << "exactly one frame";
    Json::Value payload, params;
    ASSERT_TRUE(Json::Reader().parse(bytes.substr(8), payload));
    ASSERT_TRUE(Json::Reader().parse(request, params));
    EXPECT_EQ(payload["cmd"].asString(), "IPC.UnlinkPedal");
    // The whole request is passed on, including members the command has no use for, such as
    // "extra".
    EXPECT_EQ(payload["param"], params);
    EXPECT_EQ(bytes.substr(8), payload.toStyledString());
}

TEST_F(IPCCommandsTest, ConnectionsAreNumberedInCreationOrder)
{
    CVIPCClient first("nobody");
    CVIPCClient second("nobody");
    EXPECT_EQ(second.connectionNumber(), first.connectionNumber() + 1);
}

// What arrives on the pipe runs on the message thread: "IPC." only, and a received
// "UnlinkPedal" removes the pedals without telling anyone.
TEST_F(IPCCommandsTest, TheServerRunsOnlyInterprocessCommandsAndPassesNothingOn)
{
    auto counter = std::make_unique<Counter>();
    // The dispatcher takes ownership; this pointer stays good while the handler is registered.
    Counter* other = counter.get();
    dispatcher.registerHandler("T", std::move(counter));
    Listener peer("peer");
    bool sent = true;
    int serverNumber = 0;
    {
        juce::MessageManager::getInstance(); // this thread is the message thread
        // The inner scope destroys the client and then the server before the checks, so the log is
        // complete and the pipe file is already gone when they look.
        CVIPCServer server(dispatcher, "server");
        serverNumber = server.connectionNumber();
        std::unique_ptr<CVIPCClient> client;
        vexa::test::withMessageLoop(
            [&]
            {
                client = std::make_unique<CVIPCClient>("server");
                // Three texts to be ignored come first, then an unlink with a comment inside its
                // JSON, then a last command. A bad message must not stop the ones behind it.
                for (const char* text : {R"({"cmd": "T.Run", "param": {}})", "not json", "[1]",
                                         R"({"cmd": "IPC.UnlinkPedal", /* peer */ "param":
                                             {"notifyToPlugin": "peer", "pedalId": "P"}})",
                                         R"({"cmd": "IPC.onUpdateVexaPedal"})"})
                    sent = client->sendCommand(text) && sent;
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                // Commands run some time after they were sent, so this waits for a script to reach
                // the editor's view, for at most 20 seconds.
                while (editor.view.take().empty() && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            });
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(other->calls, 0);
    EXPECT_EQ(rig.layout(), "Volume");
    // The request names "peer" as its target. Had the server handled it like a local request, a
    // frame would be waiting here and the two instances could notify each other in turn.
    EXPECT_EQ(peer.received(), "");
    const std::vector<std::string> lines = LogCapture::instance().take();
    const auto count = [&lines](const std::string& text)
    {
        return std::count_if(lines.begin(), lines.end(),
                             [&text](const std::string& line)
                             { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("create pipe success."), 1);
    EXPECT_EQ(count("Connection #" + std::to_string(serverNumber) + " - connection started"), 1);
    EXPECT_EQ(count("message received: not json"), 1);
    EXPECT_EQ(count("send the message"), 0);
    EXPECT_FALSE(std::filesystem::exists(ProductHelper::systemTempPath() + "server_in"));
}

// A plain file occupies the server's pipe name. The server stays unconnected, and its destructor
// must not delete a file it did not create.
TEST_F(IPCCommandsTest, TheServerLeavesAnotherFileAlone)
{
    const std::string planted = ProductHelper::systemTempPath() + "taken_in";
    std::ofstream(planted) << "keep";
    {
        CVIPCServer server(dispatcher, "taken");
        EXPECT_FALSE(server.isConnected());
    }
    EXPECT_EQ(logLinesWith("create pipe failure!"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(planted));
    std::filesystem::remove(planted);
}
} // namespace
