/*
 * Exercises the signal path model on its own: blocks and splitters are inserted at section and row
 * addresses, then audio, MIDI values and automation values are sent through the model. Bindings
 * are mostly made directly on a block, while the messages that use them go through the model,
 * which has to find the bound block, change it and report the change through the notify callback.
 * The tests therefore check both ends, the state of the block and the recorded notices with their
 * address, parameter and value. The rate and block size are set before a block goes in.
 */
#include "EngineTestSupport.h"

#include "dsp/LibCommon.h"
#include "engine/block/FxDescriptorManager.h"
#include "engine/block/FxPool.h"
#include "engine/block/Splitter.h"
#include "engine/block/VexaAmpDescriptor.h"
#include "engine/block/VexaDistDescriptor.h"
#include "engine/path/KeltoSoundFlowModel.h"

#include <gtest/gtest.h>

using namespace vexa::test;
using cv::audioprocessor::AudioProcessor;

namespace
{
// One call of the notify callback, kept whole so that a test can compare the full sequence,
// including its order, with a literal list.
struct Notice
{
    SPIndex index;
    int param;
    float value;
    bool operator==(const Notice&) const = default;
};

struct Model
{
    KeltoSoundFlowModel model;
    std::vector<Notice> notices;
    // The callback captures this fixture's address, so a copied or moved Model would still push
    // its notices into the original object.
    KeltoSoundFlowModel::Notify notify = [this](const SPIndex& i, int p, float v) {
        notices.push_back({i, p, v});
    };

    Model()
    {
        model.systemParam = settings(48000, 128);
        model.onSystemParamChanged(model.systemParam);
    }
    CFxMidiDeco* add(const std::string& id, SPIndex at)
    {
        CFxMidiDeco* deco = makeDeco(id);
        model.InsertProcessorAtPath(at, deco);
        return deco;
    }
    // The returned pointer stays in use after the insert: tests bind mappings on it and then drive
    // them through the model. The named group pointer gives InsertSplitter a variable of exactly
    // the base type.
    Splitter* addDualPath(int at)
    {
        Splitter* splitter = makeSplitter(false);
        cv::audioprocessor::ParallelAudioProcessorGroup* group = splitter;
        model.InsertSplitter(at, group);
        return splitter;
    }
};
} // namespace

TEST(SoundFlowModel, AnEmptyPathRunsTheActiveEqualiser)
{
    Model m;
    ASSERT_NE(m.model.getEQ(), nullptr);
    EXPECT_TRUE(m.model.isEQActivated());
    EXPECT_GT(m.model.getEQNumParameters(), 0);
    TestBlock io(128);
    io.fillInput(0.25f);
    EXPECT_TRUE(m.model.Process(io.param())) << "the equaliser wrote the output";
    m.model.DeactivateEQ();
    EXPECT_FALSE(m.model.isEQActivated());
    m.model.ActivateEQ();
    m.model.setEQParameter(0, 0.3f);
    EXPECT_FLOAT_EQ(m.model.getEQParameter(0), 0.3f);
    EXPECT_EQ(m.model.name(), "KeltoSoundFlowModel");
}

TEST(SoundFlowModel, DescriptorsOfRegistryGearAndCustomModels)
{
    // The configuration has to be on disk before the model is constructed, because the category is
    // looked up straight afterwards. The second half of the test writes the same resource as plain
    // text and builds a new model, so both forms must be readable.
    writeResource("HTML/Config/Gear.cfg", enciphered(R"({"KELTO.Volume": {"Category": "Utility"}})"));
    FakeCustomFxServices custom({"AMP-1", "AMP-2"}, {"PEDAL-1"});
    {
        KeltoSoundFlowModel model;
        FxDescriptorManager* manager = model.getDescriptorManager();
        IFxDescriptor* volume = manager->getFxProvider("KELTO.Volume");
        ASSERT_NE(volume, nullptr);
        ASSERT_NE(volume->category(), nullptr) << "the enciphered gear configuration was read";
        EXPECT_EQ(volume->category()->Name(), L"Utility");
        ASSERT_NE(model.getFirstAmpDescriptor(), nullptr);
        EXPECT_EQ(model.getFirstAmpDescriptor()->name(), L"AMP-1");
        EXPECT_NE(manager->getFxProvider("AMP-2"), nullptr);
        EXPECT_EQ(model.getFirstDistDescriptor()->productId(), L"VexaDistortion");
        auto block = FxPool::sharedInstance().CreateFx(manager->getFxProvider("PEDAL-1"), true);
        EXPECT_TRUE(block);
        // Looking up descriptors builds nothing. The single CreateFx call for the pedal is what
        // brings the count to one.
        EXPECT_EQ(custom.made, 1);
    }
    writeResource("HTML/Config/Gear.cfg", R"({"KELTO.Volume": {"Category": "Plain"}})");
    KeltoSoundFlowModel plain;
    EXPECT_EQ(plain.getDescriptorManager()->getFxProvider("KELTO.Volume")->category()->Name(), L"Plain");
    removeResource("HTML/Config/Gear.cfg");
}

TEST(SoundFlowModel, MidiReachesEveryBoundBlockAndPowerIsReportedAsState)
{
    Model m;
    CFxMidiDeco* eq = m.add("KELTO.EQ10", {0, 0});
    CFxMidiDeco* volume = m.add("KELTO.Volume", {0, 1});
    // Parameter 5 is bound before 2, yet the expected notices list 2 first: one MIDI number may
    // drive several parameters of a block, and they are served in index order, not in binding
    // order.
    eq->setMidiForParam(7, 5);
    eq->setMidiForParam(7, 2);
    // Parameter 32 is the power switch. The block starts on, 127 switches it off and the following
    // 0 switches it on again, so the notice for 127 carries 0.0, the resulting state.
    volume->setMidiForParam(7, 32);
    m.model.ProcessMidi(7, 127, m.notify);
    EXPECT_FLOAT_EQ(eq->getParameter(2), 1.0f);
    EXPECT_FLOAT_EQ(eq->getParameter(5), 1.0f);
    EXPECT_FALSE(volume->IsActive());
    EXPECT_EQ(m.notices, (std::vector<Notice>{{{0, 0}, 2, 1.0f}, {{0, 0}, 5, 1.0f}, {{0, 1}, 32, 0.0f}}));
    m.notices.clear();
    m.model.ProcessMidi(7, 0, {}); // no target: nothing to call
    EXPECT_TRUE(volume->IsActive());
    EXPECT_EQ(m.model.FindFxDecoWithMidi(7), static_cast<ICFxMidi*>(eq));
    // One call takes away one binding: number 7 was on parameters 2 and 5 of the equaliser, and 5
    // is still there afterwards.
    m.model.RemoveMidiCommand(7);
    EXPECT_EQ(eq->parameterIndexesOfMidi(7), (std::vector<int>{5}));
}

TEST(SoundFlowModel, AutomationOfPowerAndParameters)
{
    Model m;
    m.add("KELTO.EQ4", {0, 0});
    CFxMidiDeco* volume = m.add("KELTO.Volume", {0, 1});
    volume->setAutomationForParam(3, 32);
    bool powerChanged = false;
    // The flag is an output that the calls also clear: it is true after this power change and
    // false after the later change of parameter 0, so a caller need not reset it in between.
    m.model.processAutomationIfNeed(3, 0.2f, m.notify, powerChanged);
    EXPECT_TRUE(powerChanged);
    EXPECT_FALSE(volume->IsActive());
    m.model.processAutomationIfNeed(3, 0.7f, m.notify, powerChanged);
    EXPECT_TRUE(volume->IsActive());
    EXPECT_EQ(m.notices, (std::vector<Notice>{{{0, 1}, 32, 0.0f}, {{0, 1}, 32, 1.0f}}))
        << "the page sees the block's state, not the automation value";
    // Power reads back as the block's state, so the 0.7 that was sent returns as 1.0. The ordinary
    // parameter further down returns the 0.6 it was given.
    EXPECT_EQ(m.model.getFirstAutomationValue(3), 1.0f);
    m.notices.clear();
    volume->setAutomationForParam(4, 0);
    m.model.processAutomationIfNeed(4, 0.6f, m.notify, powerChanged);
    EXPECT_FALSE(powerChanged);
    EXPECT_EQ(m.notices, (std::vector<Notice>{{{0, 1}, 0, 0.6f}}));
    EXPECT_FLOAT_EQ(m.model.getFirstAutomationValue(4), 0.6f);
    EXPECT_EQ(m.model.getParameterNameIfFoundAutomation(4), volume->getParameterName(0));
    m.model.processAutomationIfNeed(9, 0.6f, m.notify, powerChanged);
    EXPECT_EQ(m.notices.size(), 1u) << "an unbound slot reaches nobody";
}

TEST(SoundFlowModel, AutomationBindingsAreUniqueOnThePath)
{
    Model m;
    CFxMidiDeco* first = m.add("KELTO.EQ4", {0, 0});
    CFxMidiDeco* second = m.add("KELTO.EQ4", {0, 1});
    first->setAutomationForParam(4, 1);
    // The arguments are slot, section, row and parameter. A slot already held elsewhere on the
    // path makes the call fail and leaves the target block unbound.
    EXPECT_FALSE(m.model.checkAndSetAutomation(4, 0, 1, 2)) << "slot 4 belongs to another block";
    EXPECT_EQ(second->getParamIndexByAutomation(4), -1);
    first->clearAutomation(4);
    second->setAutomationForParam(9, 2);
    // Success also moves the parameter: it was on slot 9, and after gaining slot 4 its old binding
    // is gone, so a parameter answers to one slot at a time.
    EXPECT_TRUE(m.model.checkAndSetAutomation(4, 0, 1, 2));
    EXPECT_EQ(second->getParamIndexByAutomation(9), -1);
    EXPECT_EQ(second->getParamIndexByAutomation(4), 2);
    EXPECT_EQ(m.model.getAutomationIfFound(0, 1, 2), 4);
    EXPECT_EQ(m.model.getAutomationIfFound(0, 7, 2), -1);
    EXPECT_TRUE(m.model.isAutomationSet(4));
    // Lookups return -1 for "not bound", so -1 itself must not count as a slot in use.
    EXPECT_FALSE(m.model.isAutomationSet(-1));
    m.model.clearAutomation(4);
    EXPECT_FALSE(m.model.isAutomationSet(4));
    EXPECT_EQ(m.model.getFirstAutomationValue(4), 0.0f);
}

TEST(SoundFlowModel, SplitterAndMixerMappings)
{
    Model m;
    Splitter* splitter = m.addDualPath(0);
    splitter->setMidiForParam(5, 1);
    EXPECT_EQ(m.model.FindFxDecoWithMidi(5), nullptr) << "splitter and mixer mappings are not decorators";
    m.model.ProcessMidi(5, 127, m.notify);
    // The selector has three choices stored as 0, 0.001 and 0.002, so the top MIDI value 127 picks
    // the last one, and the notice carries the stored value with the splitter's own address.
    EXPECT_EQ(m.notices, (std::vector<Notice>{{{0, 0}, 1, 0.002f}}));
    splitter->setAutomationForParam(2, 32);
    EXPECT_EQ(m.model.getFirstAutomationValue(2), 0.0f) << "an inactive splitter reads as off";
    splitter->setAutomationForParam(3, 1);
    // Automation reads the selector scaled to 0..1 rather than as stored: the last choice, 0.002,
    // comes back as 1.0.
    EXPECT_EQ(m.model.getFirstAutomationValue(3), 1.0f) << "path B only on the MIDI scale";
}
