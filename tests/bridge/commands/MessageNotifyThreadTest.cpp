/*
 * Checks how recorded changes become web view scripts. Parameter values and messages go into a
 * MessageNotifyData, flush() takes what has gathered there and turns it into scripts, and a
 * ScriptRecorder keeps those scripts until take() collects them. The first tests call flush() on
 * the test's own thread, so their order and content do not depend on timing. The
 * MessageNotifyThreadRun tests start the real thread and poll for its output, which covers pauses,
 * the hold after a preset switch, and stopping. The last test adds a signal path model, from which
 * each block's active flag is read.
 */
#include "bridge/MessageNotifyThread.h"

#include "bridge/MessageNotifyData.h"
#include "commands/CommandTestSupport.h"
#include "commands/ProcessorFixture.h"
#include "shell/CVMessageFactory.h"
#include "state/KeltoSigPathModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using vexa::test::ScriptRecorder;

// The prefix ends with the comma, so what follows it in a script is the JSON argument and one
// closing bracket.
const std::string kPanel = "Native.onNativeNotify('audioProcessor.panelParamChanged',";
const std::string kTriggered = "Native.onNativeNotify('MIDIControlTriggered',";

// The array of a panelParamChanged script.
Json::Value panelArgument(const std::string& script)
{
    Json::Value out;
    // Cuts off the prefix and the final ")": a script of kPanel plus "[]" and ")" leaves "[]". The
    // script has to start with kPanel, because the cut goes by length and not by content.
    const std::string text = script.substr(kPanel.size(), script.size() - kPanel.size() - 1);
    EXPECT_TRUE(Json::Reader().parse(text, out)) << script;
    return out;
}

// Waits (up to 10 s) for `count` scripts in all.
std::vector<std::string> collect(ScriptRecorder& view, std::size_t count,
                                 std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    // The result can hold more than `count` scripts, since a whole take() is appended at once, and
    // fewer when the time runs out. Callers therefore compare the size themselves. Scripts taken
    // by an earlier call are not counted again.
    std::vector<std::string> all;
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (all.size() < count && std::chrono::steady_clock::now() < end)
    {
        for (std::string& script : view.take())
            all.push_back(std::move(script));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return all;
}

// A started thread over a recording web view and no path.
struct Running
{
    // The thread gets pointers to its sibling members and starts at once, so a test must expect it
    // to be running before its own first line.
    explicit Running(MessageNotifyPauses pauses = {}) : thread(&data, &view, nullptr, pauses)
    {
        thread.startThread(juce::Thread::Priority::low);
    }

    // The order of these members matters. The thread comes last, so it is built after the view and
    // data it points to and destroyed before them. The tests also unpack a Running as [view, data,
    // thread], which binds by position, so a reordering here would change what those names mean.
    ScriptRecorder view;
    MessageNotifyData data;
    MessageNotifyThread thread;
};

// The thread object here is not started; flush() does one batch on the calling thread.
class MessageNotifyFlushTest : public ::testing::Test
{
protected:
    // Returns the scripts of one batch and drops the bool that thread.flush() gives. Tests that
    // need the bool call thread.flush() directly.
    std::vector<std::string> flush()
    {
        thread.flush();
        return view.take();
    }

    ScriptRecorder view;
    MessageNotifyData data;
    MessageNotifyThread thread{&data, &view, nullptr};
};
} // namespace

TEST_F(MessageNotifyFlushTest, ParameterChangesKeepTheNewestValueInBlockOrder)
{
    // A hundred writes to one parameter must leave one entry with the last value, 0.01f * 99.
    for (int i = 0; i < 100; ++i)
        data.updateParam({0, 2}, 3, 0.01f * static_cast<float>(i));
    // The blocks go in as (0,2), (1,0), (0,5) and must come out as (0,2), (0,5), (1,0), by section
    // and then by row. Within block (0,5), pid 1 is recorded before pid 0 but comes out after it.
    data.updateParam({1, 0}, 4, 0.5f);
    data.updateParam({0, 5}, 1, 0.25f);
    data.updateParam({0, 5}, 0, 0.75f);
    const auto scripts = flush();
    ASSERT_EQ(scripts.size(), 1u);
    // rfind with position 0 tests only the start of the string, so this means "starts with
    // kPanel".
    ASSERT_EQ(scripts[0].rfind(kPanel, 0), 0u) << scripts[0];
    const Json::Value blocks = panelArgument(scripts[0]);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0]["index"]["section"].asInt(), 0);
    EXPECT_EQ(blocks[0]["index"]["row"].asInt(), 2);
    ASSERT_EQ(blocks[0]["parameters"].size(), 1u);
    EXPECT_EQ(blocks[0]["parameters"][0]["pid"].asInt(), 3);
    // The expected value is worked out in float and then widened, as a double 0.99 would differ
    // from it in the last digits.
    EXPECT_DOUBLE_EQ(blocks[0]["parameters"][0]["value"].asDouble(), static_cast<double>(0.01f * 99.0f));
    EXPECT_EQ(blocks[1]["index"]["row"].asInt(), 5);
    EXPECT_EQ(blocks[1]["parameters"][0]["pid"].asInt(), 0);
    EXPECT_EQ(blocks[1]["parameters"][1]["pid"].asInt(), 1);
    EXPECT_EQ(blocks[2]["index"]["section"].asInt(), 1);
    // Without a model every block reads as off.
    EXPECT_FALSE(blocks[2]["active"].asBool());
    // The first flush took the changes with it, so a second one has nothing to send.
    EXPECT_TRUE(flush().empty());
}

TEST_F(MessageNotifyFlushTest, NegativeAddressesRecordNothing)
{
    // One address has a bad section and the other a bad row; either one is enough for the change
    // to be dropped when it is recorded, before any flush.
    data.updateParam({-1, 0}, 3, 1.0f);
    data.updateParam({0, -1}, 3, 1.0f);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(flush().empty());
}

TEST_F(MessageNotifyFlushTest, OnlyTheLastChannelSelectIsSentAfterTheParameters)
{
    // Recorded as ch1, tuner, ch2, parameter; sent as tuner, parameter, ch2. The first channel
    // select is replaced by the second, and the remaining one moves behind the parameter script.
    data.insert(CVMessageFactory::createMessage("switch.ch1"));
    data.insert(CVMessageFactory::createMessage("utility.tuner"));
    data.insert(CVMessageFactory::createMessage("switch.ch2"));
    data.updateParam({0, 0}, 1, 0.5f);
    const auto scripts = flush();
    ASSERT_EQ(scripts.size(), 3u);
    // The line break after null comes from the styled JSON text of the parameter. The channel
    // select below is written without a param member at all.
    EXPECT_EQ(scripts[0], kTriggered + "{ behavior: 'utility.tuner', param: null\n })");
    EXPECT_EQ(scripts[1].rfind(kPanel, 0), 0u);
    EXPECT_EQ(scripts[2], kTriggered + "{ behavior: 'switch.ch2'})");
}

TEST_F(MessageNotifyFlushTest, APresetSwitchDropsTheChannelSelectBeforeIt)
{
    Json::Value path;
    path["Fxs"] = Json::arrayValue;
    // The select of ch1 comes before the preset switch in the same batch, so it produces no
    // script: only the two scripts of the preset remain.
    data.insert(CVMessageFactory::createMessage("switch.ch1"));
    data.insert(CVMessageFactory::createMessage("preset.preset+", path));
    // flush() returns true for a batch with a preset switch; the empty batch at the end of this
    // test returns false.
    EXPECT_TRUE(thread.flush());
    auto scripts = view.take();
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0], "Native.onNativeNotify('onUpdateSigpath'," + CVMessage::styled(path) + ")");
    EXPECT_EQ(scripts[1], "Native.onNativeNotify('updateCurrentPresetName',{})");

    // The opposite order: a channel select made after the preset switch is kept, and follows the
    // two preset scripts.
    data.insert(CVMessageFactory::createMessage("preset.preset+", path));
    data.insert(CVMessageFactory::createMessage("switch.ch12"));
    EXPECT_TRUE(thread.flush());
    scripts = view.take();
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[2], kTriggered + "{ behavior: 'switch.ch12'})");
    EXPECT_FALSE(thread.flush());
}

TEST(MessageNotifyData, ExitEmptiesAndWakesAWaiter)
{
    MessageNotifyData data;
    data.updateParam({0, 0}, 1, 1.0f);
    // The waiter may reach wait() before or after exit() is called. Both orders have to end,
    // including a wait that begins when the data is already emptied, or join() would hang.
    std::thread waiter([&data] { data.wait(); });
    data.exit();
    waiter.join();
    EXPECT_TRUE(data.isEmpty());
}

TEST(MessageNotifyThreadRun, APresetSwitchHoldsTheNextBatchUntilUnblocked)
{
    // The second pause is far longer than the 10 s that collect() waits, so a batch that arrives
    // after unblock() cannot be explained by the pause simply running out.
    Running running(MessageNotifyPauses{1, 60000});
    auto& [view, data, thread] = running;
    data.insert(CVMessageFactory::createMessage("preset.goto", Json::Value(Json::objectValue)));
    // A preset switch gives two scripts. Waiting for both makes sure that its batch is out before
    // the next change is recorded, so the two cannot merge.
    EXPECT_EQ(collect(view, 2).size(), 2u);
    data.updateParam({0, 1}, 2, 0.5f);
    // Held: a producer's signal does not end the pause.
    EXPECT_TRUE(collect(view, 1, std::chrono::milliseconds(300)).empty());
    thread.unblock();
    const auto scripts = collect(view, 1);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].rfind(kPanel, 0), 0u);
    // Stopping during the hold ends it at once, not after the 5000 ms limit.
    data.insert(CVMessageFactory::createMessage("preset.goto", Json::Value(Json::objectValue)));
    EXPECT_EQ(collect(view, 2).size(), 2u);
    EXPECT_TRUE(thread.stop());
    EXPECT_FALSE(thread.isThreadRunning());
}

TEST(MessageNotifyThreadRun, BatchesMergeWhatArrivesDuringAPause)
{
    // A pause of 200 leaves ample time for the loop below to record all its changes before the
    // next batch is built.
    Running running(MessageNotifyPauses{200, 60000});
    auto& [view, data, thread] = running;
    data.updateParam({0, 0}, 1, 0.1f);
    // The first batch has to be out before the loop starts, or its value 0.1f would be merged with
    // the later ones.
    ASSERT_EQ(collect(view, 1).size(), 1u);
    for (int i = 0; i < 50; ++i)
        data.updateParam({0, 0}, 1, 0.2f);
    const auto scripts = collect(view, 1);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_DOUBLE_EQ(panelArgument(scripts[0])[0]["parameters"][0]["value"].asDouble(),
                     static_cast<double>(0.2f));
    // Watches for longer than the pause, so a leftover second batch would have time to show up.
    EXPECT_TRUE(collect(view, 1, std::chrono::milliseconds(400)).empty());
    EXPECT_TRUE(thread.stop());
}

TEST(MessageNotifyThreadRun, StopEndsAThreadWaitingForWork)
{
    Running running;
    auto& [view, data, thread] = running;
    // Gives the thread time to reach its wait, so that stop() has to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(thread.stop());
    EXPECT_TRUE(view.take().empty());
}

// The block's on/off state is read when the batch is built.
class MessageNotifyActiveTest : public vexa::test::ProcessorFixture
{
};

TEST_F(MessageNotifyActiveTest, ABlockOnThePathReportsItsState)
{
    KeltoSigPathModel* model = processor->keltoSigPathModel();
    ASSERT_NE(model, nullptr);
    model->NewFx(0, 0, "KELTO.Volume", "", "", false);
    ASSERT_TRUE(model->IsActive(0, 0));
    ScriptRecorder view;
    MessageNotifyData data;
    MessageNotifyThread thread(&data, &view, model);
    data.updateParam({0, 0}, 0, 0.5f);
    // Row 9 holds no block. Its change is still reported, but as inactive, beside the active block
    // in row 0.
    data.updateParam({0, 9}, 0, 0.5f);
    thread.flush();
    const auto scripts = view.take();
    ASSERT_EQ(scripts.size(), 1u);
    const Json::Value blocks = panelArgument(scripts[0]);
    // Comparing with a Json::Value also checks the type: a number 1 would pass asBool() but not
    // this.
    EXPECT_EQ(blocks[0]["active"], Json::Value(true));
    EXPECT_FALSE(blocks[1]["active"].asBool());
}
