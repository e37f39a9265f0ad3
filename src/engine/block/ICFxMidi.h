#pragma once

#include <map>
#include <vector>

// The MIDI controller and host-automation mapping of a block. Parameter 32 stands for the
// block's power in every mapping. No lock of its own: the signal-path facade's path lock keeps
// readers (worker thread) and editors (message thread) apart.
class ICFxMidi
{
public:
    static constexpr int kPowerParam = 32;
    static constexpr int kAutomationSlots = 20;

    ICFxMidi() : automation(kAutomationSlots, -1) {}
    virtual ~ICFxMidi() = default;

    virtual void process_midi(int cc, int value) = 0;
    virtual void setMidiForParam(int cc, int param);
    virtual void clearMidiForParam(int param);
    virtual void clearMidi(int cc);
    virtual int midiForParamter(int param);
    virtual int parameterIndexByMidi(int cc);
    virtual std::vector<int> parameterIndexesOfMidi(int cc);
    virtual void setAutomationForParam(int slot, int param);
    virtual void clearAutomationForParam(int param);
    virtual void clearAutomation(int slot);
    virtual int getParamIndexByAutomation(int slot);
    virtual int getFirstAutomationByIndex(int param);
    virtual bool process_automation(int slot, float value) = 0;
    virtual int getConfigurableParamsCount() = 0;

    // value / 127 in double precision, rounded to float, not clamped.
    static float midiValue(int value) noexcept { return static_cast<float>(value / 127.0); }

protected:
    static bool validSlot(int slot) noexcept { return slot >= 0 && slot < kAutomationSlots; }

    std::map<int, int> midiMap; // parameter -> CC
    std::vector<int> automation;
};
