/*
 * Runs MIDI assignment and learn commands through a dispatcher on a real processor, then looks at
 * the MidiProcessor itself to see that they took effect. The fixture adds the handler under
 * "MIDIControl", and midiCommand() puts that prefix before each name. A handler built without its
 * targets is checked on its own.
 */
#include "bridge/MidiNativeCommandHandler.h"

#include "commands/ProcessorFixture.h"
#include "shell/MidiControlCommands.h"

#include <gtest/gtest.h>

namespace
{
class MidiNativeCommandHandlerTest : public vexa::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp() has to run first, as it makes both the processor and the dispatcher
        // used below.
        ProcessorFixture::SetUp();
        midi = &processor->midiProcessor();
        dispatcher->registerHandler(
            "MIDIControl", std::make_unique<MidiNativeCommandHandler>(midi, processor->keltoSigPathModel(),
                                                                      processor.get()));
    }

    std::string midiCommand(const std::string& name, const std::string& text = "")
    {
        return run("MIDIControl." + name, text);
    }

    // Borrowed from the processor, so it is valid only until the base TearDown() destroys that.
    MidiProcessor* midi = nullptr;
};
} // namespace

TEST_F(MidiNativeCommandHandlerTest, CarriesTheThirteenCommandsToTheMidiProcessor)
{
    const auto& names = dispatcher->handler("MIDIControl")->commands();
    EXPECT_EQ(names.size(), MidiControlCommands::commands().size());
    EXPECT_EQ(names.size(), 13u);
    const std::string add = R"({"type":"cc","behavior":"utility.tuner","control_number":"77"})";
    // The same assignment is sent twice: 0 means it was added and -1 that it already exists. An
    // unknown type gives -2. The control number is sent as the text "77" and found again under the
    // integer 77.
    EXPECT_EQ(midiCommand("NewAssignment", add), "0\n");
    EXPECT_EQ(midiCommand("NewAssignment", add), "-1\n");
    EXPECT_EQ(midi->behaviourNames(77), std::vector<std::string>{"utility.tuner"});
    EXPECT_EQ(midiCommand("NewAssignment", R"({"type":"xx","behavior":"utility.tuner"})"), "-2\n");
    EXPECT_EQ(midiCommand("DeleteAssignment", add), "0\n");
    EXPECT_TRUE(midi->behaviourNames(77).empty());
    EXPECT_TRUE(runJson("MIDIControl.QueryGlobalSetting").isMember("control_number"));
    // This command has no result of its own, so its effect is read from the learn start time.
    EXPECT_EQ(midiCommand("StartMIDILearn"), "null\n");
    EXPECT_GT(midi->learnStartTime(), 0);
    midi->setLearnStartTime(0);
    EXPECT_EQ(midiCommand("Nope"), "null\n");
}

TEST(MidiNativeCommandHandlerAlone, HasNoCommandsWithoutItsTargets)
{
    MidiNativeCommandHandler handler(nullptr, nullptr, nullptr);
    EXPECT_TRUE(handler.commands().empty());
}
