/*
 * Binds MIDI controllers and host automation slots to a block's parameters through CFxMidiDeco and
 * checks what an incoming value changes. A binding is made first, then process_midi or
 * process_automation delivers a value, and getParameter or IsActive shows the effect on the block.
 * Index 32 is special: it reaches the power switch instead of a stored parameter. The last test
 * wraps one shared block in two decorators and compares them.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vexa::test;

TEST(MidiMapping, ControllerBindings)
{
    std::unique_ptr<CFxMidiDeco> deco(makeDeco("KELTO.EQ4"));
    deco->setMidiForParam(7, 3);
    deco->setMidiForParam(7, 1);
    EXPECT_EQ(deco->parameterIndexesOfMidi(7), (std::vector<int>{1, 3}));
    deco->process_midi(7, 127);
    EXPECT_EQ(deco->getParameter(1), 1.0f);
    EXPECT_EQ(deco->getParameter(3), 1.0f);
    deco->process_midi(7, 64);
    // The controller value is divided by 127, so 127 gives exactly 1.0 and 64 gives about 0.5039,
    // a little above the middle.
    EXPECT_EQ(deco->getParameter(1), static_cast<float>(64 / 127.0));
    deco->clearMidi(7);
    EXPECT_EQ(deco->parameterIndexByMidi(7), 3) << "only the lowest binding goes";
    deco->setMidiForParam(10, 4);
    deco->setMidiForParam(11, 4);
    // A controller may drive several parameters, but a parameter has one controller: binding 11
    // takes parameter 4 away from 10.
    EXPECT_EQ(deco->midiForParamter(4), 11);
    EXPECT_EQ(deco->parameterIndexByMidi(10), -1);
    EXPECT_EQ(deco->midiForParamter(9), -1);
}

TEST(MidiMapping, PowerPseudoParameter)
{
    std::unique_ptr<CFxMidiDeco> deco(makeDeco("KELTO.Volume"));
    deco->setMidiForParam(20, 32);
    deco->process_midi(20, 0);
    EXPECT_FALSE(deco->IsActive()) << "every change on the CC flips the power";
    // The value itself is ignored: a second 0 counts as another message and flips the power back.
    deco->process_midi(20, 0);
    EXPECT_TRUE(deco->IsActive());
    deco->setAutomationForParam(5, 32);
    // Automation, unlike the controller, sets the power by level: 0.49 switches off and 0.5
    // already switches on.
    EXPECT_TRUE(deco->process_automation(5, 0.49f));
    EXPECT_FALSE(deco->IsActive());
    EXPECT_TRUE(deco->process_automation(5, 0.5f));
    EXPECT_TRUE(deco->IsActive());
    EXPECT_TRUE(deco->process_automation(5, std::nanf("")));
    EXPECT_TRUE(deco->IsActive()) << "not a number switches on";
    EXPECT_FALSE(deco->process_automation(6, 1.0f));
    EXPECT_EQ(deco->typeOfParameter(32), 1);
    EXPECT_EQ(deco->typeOfParameter(0), -1);
    deco->paramTypes[0] = 4;
    EXPECT_EQ(deco->typeOfParameter(0), 4);
}

TEST(MidiMapping, AutomationSlots)
{
    std::unique_ptr<CFxMidiDeco> deco(makeDeco("KELTO.EQ4"));
    deco->setAutomationForParam(20, 2);
    deco->setAutomationForParam(-1, 2);
    EXPECT_EQ(deco->getParamIndexByAutomation(20), -1);
    EXPECT_EQ(deco->getFirstAutomationByIndex(2), -1);
    deco->setAutomationForParam(9, 2);
    deco->setAutomationForParam(4, 2);
    // A parameter may hold several slots, and the lowest number is reported: 4 here, although 9
    // was bound first.
    EXPECT_EQ(deco->getFirstAutomationByIndex(2), 4);
    EXPECT_TRUE(deco->process_automation(9, 0.3f));
    EXPECT_FLOAT_EQ(deco->getParameter(2), 0.3f);
    deco->clearAutomationForParam(2);
    EXPECT_EQ(deco->getParamIndexByAutomation(9), -1);
    EXPECT_EQ(deco->getParamIndexByAutomation(4), -1);
    EXPECT_EQ(deco->getConfigurableParamsCount(), deco->getNumParameters());
}

// Host automation that is not a number sets nothing and says so (false). The power slot keeps
// its rule (NaN switches on).
TEST(MidiMapping, AutomationRefusesValuesThatAreNotNumbers)
{
    std::unique_ptr<CFxMidiDeco> deco(makeDeco("KELTO.StereoPanner"));
    deco->setAutomationForParam(3, 1);
    // A known value goes in first, so that a refused one can be seen to leave it alone.
    ASSERT_TRUE(deco->process_automation(3, 0.25f));
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()})
    {
        EXPECT_FALSE(deco->process_automation(3, bad));
        EXPECT_EQ(deco->getParameter(1), 0.25f);
    }
}

TEST(MidiMapping, DecoratorForwardsToTheSharedBlock)
{
    FakePresetServices presets({"KELTO.StereoPanner"});
    auto inner = std::shared_ptr<CFx>(makeBlock("KELTO.StereoPanner"));
    CFxMidiDeco deco(inner);
    EXPECT_TRUE(deco.isFxAmp());
    CFxMidiDeco other(std::shared_ptr<CFx>(makeBlock("KELTO.Volume")));
    EXPECT_FALSE(other.isFxAmp());
    deco.Activate();
    EXPECT_TRUE(inner->IsActive()) << "the node form powers the block on too";
    EXPECT_TRUE(deco == *inner);
    EXPECT_TRUE(deco == static_cast<cv::audioprocessor::AudioProcessor&>(deco));
    CFxMidiDeco twin(inner);
    // Decorators compare by the block they wrap, so two separate ones around the same block are
    // equal.
    EXPECT_TRUE(deco == static_cast<cv::audioprocessor::AudioProcessor&>(twin));
    EXPECT_FALSE(deco == static_cast<cv::audioprocessor::AudioProcessor&>(other));
    EXPECT_TRUE(deco == std::shared_ptr<const CFx>(inner));
    EXPECT_EQ(deco.name(), "KELTO.StereoPanner");
}
