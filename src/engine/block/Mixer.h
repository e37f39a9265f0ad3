#pragma once

#include "engine/block/CFx.h"
#include "engine/block/FixedDescriptor.h"
#include "engine/block/ICFxMidi.h"

class Splitter;

// Stands right after its splitter in the root chain: no audio of its own (the splitter mixes),
// the mix settings as parameters 0..5 (level, pan, delay of path A, then of path B) and 6 (link).
class Mixer : public CFx, public ICFxMidi
{
public:
    static constexpr const char* NAME = "KELTO.Mixer";
    static constexpr const wchar_t* WNAME = L"KELTO.Mixer";
    static constexpr const char* OldNAME = "Mixer";
    static constexpr const wchar_t* WOldNAME = L"Mixer";
    static constexpr int kNumParameters = 7;

    class MixerDescriptor : public FixedDescriptor
    {
    public:
        static MixerDescriptor& Shared();

    private:
        MixerDescriptor() : FixedDescriptor(WNAME) {}
    };

    explicit Mixer(Splitter* splitter);

    bool Process(ProcessParam*) noexcept override { return false; }
    bool isMixer() override { return true; }
    std::string name() override { return NAME; }
    std::wstring getName() override { return WNAME; }
    int getNumParameters() override { return kNumParameters; }
    float getParameter(int i) override;
    std::wstring getParameterText(int i) override;
    void setParameter(int i, float x) override;
    void process_midi(int cc, int value) override;
    bool process_automation(int slot, float x) override;
    int getConfigurableParamsCount() override { return 6; }

    Splitter* getSplitter() const noexcept { return splitter; }
    // Binds a mixer made before its splitter (a preset may list the mixer first).
    void setSplitter(Splitter* s) noexcept { splitter = s; }

private:
    Splitter* splitter; // not owned
};
