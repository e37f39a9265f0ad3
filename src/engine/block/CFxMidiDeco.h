#pragma once

#include "engine/block/CFx.h"
#include "engine/block/ICFxMidi.h"

#include <map>
#include <memory>
#include <string>

// The form in which the signal path holds an effect block: every block operation goes to the
// wrapped block (shared with the pool); the decorator adds the MIDI and automation mapping.
class CFxMidiDeco : public CFx, public ICFxMidi
{
public:
    explicit CFxMidiDeco(std::shared_ptr<CFx> inner);
    CFxMidiDeco(CFx* inner, bool isFxAmp);

    void Activate() override;
    void Activate(bool) override;
    void Deactivate() override;
    bool IsActive() override;
    bool Process(ProcessParam* pp) noexcept override;
    std::string name() override;
    bool operator==(AudioProcessor& other) override;
    void onSystemParamChanged(const SystemParam& sp) override;
    const IFxDescriptor* descriptor() override;
    void Reset() override;
    void setSampleRate(double rate) override;
    int channels() override;
    void setChannels(int n) override;
    std::wstring getName() override;
    int getNumParameters() override;
    std::wstring getParameterName(int i) override;
    float getParameter(int i) override;
    std::wstring getParameterText(int i) override;
    int realtimeDataSize(int id) override;
    bool getRealtimeData(int id, void* buffer, int size) override;
    void setParameter(int i, float x) override;
    void process(const IFxCommon::ProcessParam& p) noexcept override;
    void RemoveObserver(IFxObserver* o) override;
    void AddObserver(IFxObserver* o) override;

    void process_midi(int cc, int value) override;
    bool process_automation(int slot, float value) override;
    int getConfigurableParamsCount() override;
    virtual bool operator==(std::shared_ptr<const CFx> p);
    // 1 for the power pseudo-parameter, the stored type, or -1.
    int typeOfParameter(int param);

    const std::shared_ptr<CFx>& getInner() const noexcept { return inner; }
    bool isFxAmp() const noexcept { return fxAmp; }
    std::map<int, int> paramTypes;
    std::string uniqueid;

private:
    void togglePower();

    std::shared_ptr<CFx> inner;
    bool fxAmp = false;
};
