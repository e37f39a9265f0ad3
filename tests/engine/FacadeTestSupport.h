#pragma once

#include "CustomModelFixtures.h"
#include "EngineTestSupport.h"

#include "engine/block/CFxMidiDeco.h"
#include "engine/facade/KeltoSigPathImpl.h"
#include "engine/path/KeltoSoundFlowModel.h"

#include <memory>
#include <string>

namespace vexa::test
{
// Stands for a fixed amplifier model: the fake gear configuration flags it as an amplifier.
constexpr const char* kAmp = "KELTO.EQ6";

// A facade over fake custom-model and preset services (custom amplifier "AMP-1", custom pedal
// "PEDAL-1"), set to 44100 Hz stereo blocks of 128.
struct FacadeRig
{
    FacadeRig();
    ~FacadeRig();

    // NewFx at the address, not replacing; the block placed there.
    CFxMidiDeco* add(int s, int r, const std::string& id);
    CFxMidiDeco* addAmp(int s, int r, const std::string& ampId = "AMP-1");
    CFxMidiDeco* addPedal(int s, int r, const std::string& pedalId = "PEDAL-1");
    CFxMidiDeco* at(int s, int r) const;
    FakeVexaAmp* ampAt(int s, int r) const;
    FakeVexaDist* pedalAt(int s, int r) const;
    // Root items by short name ("EQ6", "Volume"), the dual path as S(path A|path B) and M.
    std::string layout() const;
    KeltoSoundFlowModel& model() const { return *path->getSoundFlowModel(); }

    FakePresetServices presets{{kAmp}};
    FakeCustomFxServices custom{{"AMP-1"}, {"PEDAL-1"}};
    std::unique_ptr<KeltoSigPathImpl> path;
};

// Writes the current layout marker into the documents folder, so a new facade keeps it.
void writeLayoutMarker();
// Whether a log line since the last call holds the fragment (the lines are consumed).
bool logged(const std::string& fragment);
void clearLog();

// A preset file's path in the tests' temporary folder.
std::string presetPath(const std::string& name);
std::string readText(const std::string& path);
} // namespace vexa::test
