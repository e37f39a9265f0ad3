#pragma once

#include "engine/facade/SigPathLookup.h"

#include <memory>
#include <string>

class IFxDescriptor;
class KeltoGlobalSettingsManager;

// Changes of the signal path and of its blocks: new and replaced blocks, power, selection,
// parameters, moves, removal, the dual path and the splitter's and mixer's own controls. Runs
// under the facade's path lock; each structural step takes the lock of the chain it changes,
// and new blocks are built and prepared before that.
class PathEditor
{
public:
    PathEditor(KeltoSoundFlowModel& model, KeltoGlobalSettingsManager& settings);

    // Refused (logged, nothing changed) when no descriptor is found, the block cannot be made
    // or the address is no insertion point.
    void NewFx(int s, int r, const std::string& descriptor, const std::string& ampId,
               const std::string& distortionId, bool replace);
    bool ActivateFx(int s, int r);
    bool DeactivateFx(int s, int r);
    bool IsActive(int s, int r);
    bool SetSelected(int s, int r);
    void SetFxParameter(int s, int r, int id, float value);
    std::string GetFxParameterText(int s, int r, int id);
    // The first float of realtime item id, read into an 8-float buffer (never more).
    float GetFxRealtimeData(int s, int r, int id);
    bool ExchangeFx(int s1, int r1, int s2, int r2);
    // Leaves the block where it is when the target is no insertion point; the splitter and the
    // mixer do not move.
    void ChangeFxPath(int s, int r, int toS, int toR);
    // The splitter and the mixer leave together.
    void Remove(int s, int r);
    void SelectChannel(int channel);
    void ToggleDualPath();
    void TurnOnDualPath();
    void TurnOffDualPath();
    void SetSplitterParams(int param, float value, int& automationSlot);
    void SetMixerParams(int type, float value, int& automationSlot);

private:
    enum class Kind
    {
        Plain,
        Amp,
        Pedal
    };

    IFxDescriptor* descriptorFor(Kind kind, const std::string& descriptor, const std::string& ampId,
                                 const std::string& distortionId);
    IFxDescriptor* registerCustom(Kind kind, const std::string& id);
    // A decorated block of the descriptor, or null (logged).
    static CFxMidiDeco* makeBlock(IFxDescriptor* d, bool forceNew);
    bool isInsertionPoint(int s, int r, cv::audioprocessor::AudioProcessor* leaving = nullptr);
    CFxs* buildPathB(CFxMidiDeco* amplifier);

    KeltoSoundFlowModel& model;
    KeltoGlobalSettingsManager& settings;
    SigPathLookup lookup;
};
