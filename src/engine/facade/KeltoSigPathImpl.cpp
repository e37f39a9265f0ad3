/*
 * Implements the facade as a locking layer over the sound model. The facade calls take pathLock
 * and then pass the work to a helper: PathEditor for edits, PathJson for path descriptions,
 * PathCustomModels for custom amplifier and pedal data, PathMidi for assignments and toggles. MIDI
 * controllers and automation go straight to the model, global settings to their manager. Helpers
 * are built anew for each call, so the lasting state lies in the model and the manager. The two
 * graph-node methods at the end take no lock.
 */
#include "engine/facade/KeltoSigPathImpl.h"

#include "engine/block/ParameterRefusal.h"
#include "engine/facade/DataLayoutCheck.h"
#include "engine/facade/KeltoGlobalSettingsManager.h"
#include "engine/facade/PathCustomModels.h"
#include "engine/facade/PathEditor.h"
#include "engine/facade/PathJson.h"
#include "engine/facade/PathMidi.h"
#include "engine/path/KeltoSoundFlowModel.h"
#include "engine/preset/KeltoSigPathPresetHelper.h"
#include "engine/preset/TiXmlElementScope.h"
#include "engine/xml/TiXmlDeclaration.h"
#include "engine/xml/TiXmlDocument.h"
#include "engine/xml/TiXmlElement.h"
#include "model/ProductHelper.h"

// The order matters: the reporter is in place before any block exists to refuse a value, and the
// data folder is settled before the model is built. The layout result is not examined, so start-up
// goes on whatever the check finds.
KeltoSigPathImpl::KeltoSigPathImpl()
{
    ParameterRefusal::installReporter();
    DataLayoutCheck::run();
    ProductHelper::removeLeftoverSaves();          // of the presets and settings, before anything reads them
    ProductHelper::setupFactoryDefaultAmps(false); // after the check: a moved folder is rebuilt
    soundFlowModel = new KeltoSoundFlowModel();
    // Built after the model, because its constructor already reads the equaliser's parameter count
    // and sets its values.
    globalSettingsManager = new KeltoGlobalSettingsManager(soundFlowModel);
}

KeltoSigPathImpl::~KeltoSigPathImpl()
{
    // The manager holds an unowned pointer to the model, so it goes before the model does.
    delete globalSettingsManager;
    delete soundFlowModel;
}

// Takes no lock itself, like the three factories below; the caller holds pathLock for as long as
// it uses the returned helper. The editor also gets the settings manager, which the other helpers
// do without.
PathEditor KeltoSigPathImpl::editor()
{
    return PathEditor(*soundFlowModel, *globalSettingsManager);
}

// Callable from const methods, since constness of this object does not extend to the model behind
// the pointer.
PathJson KeltoSigPathImpl::json() const
{
    return PathJson(*soundFlowModel);
}

PathCustomModels KeltoSigPathImpl::custom()
{
    return PathCustomModels(*soundFlowModel);
}

PathMidi KeltoSigPathImpl::midi() const
{
    return PathMidi(*soundFlowModel);
}

CFx* KeltoSigPathImpl::getFxFromSigPath(int s, int r) const
{
    // These three lookups differ in what they return for an address: the plain effect, the
    // amplifier interface or the pedal interface.
    Hold hold(pathLock);
    return SigPathLookup(*soundFlowModel).getFxFromSigPath(s, r);
}

IVexaAmpBlock* KeltoSigPathImpl::getAmpOnSigPath(int s, int r)
{
    Hold hold(pathLock);
    return SigPathLookup(*soundFlowModel).getAmpOnSigPath(s, r);
}

IVexaDistBlock* KeltoSigPathImpl::getDistOnSigPath(int s, int r)
{
    Hold hold(pathLock);
    return SigPathLookup(*soundFlowModel).getDistOnSigPath(s, r);
}

// ---- presets

bool KeltoSigPathImpl::loadPreset(std::string path)
{
    Hold hold(pathLock);
    KeltoSigPathPresetHelper helper(soundFlowModel);
    const bool loaded = helper.LoadPreset(path);
    // The load can bring in amplifiers that have not seen the selected slot, so its module states
    // are applied again. A failed load skips this.
    if (loaded)
        globalSettingsManager->applyBypassStatus();
    return loaded;
}

// Builds the whole document in memory and writes it in one step at the end. The result is that of
// the save, so false tells the caller that the file was not written whole.
bool KeltoSigPathImpl::SerializeToXmlPresetFile(std::string path, std::string name, std::string version)
{
    Hold hold(pathLock);
    TiXmlDocument doc;
    // An XML declaration has to come before the root element, so it is linked first. The document
    // owns linked children and frees them.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlStack stack;
    // The document is the bottom of the stack, so the first element opened has it as its parent.
    stack.push_back(&doc);
    {
        // This block ends before the save, so both element scopes are closed by the time the
        // document is written.
        TiXmlElementScope root(stack, new TiXmlElement("TambrelPreset"));
        root.Attr("name", name)
            .Attr("description", std::string())
            .Attr("category", std::string())
            .Attr("version", version);
        KeltoSigPathPresetHelper helper(soundFlowModel);
        // Without an element from the helper the preset still gets saved, holding just the root
        // and its attributes.
        if (TiXmlElement* fxs = helper.SerializeToXml())
            TiXmlElementScope inner(stack, fxs);
    }
    return SigPathPresetHelper::TiXmlSaveFile(doc, path);
}

// ---- path JSON

Json::Value KeltoSigPathImpl::serializeKeltoSigPathToJson() const
{
    // pathLock can be taken here although the method is const, so readers exclude editors as well
    // as each other.
    Hold hold(pathLock);
    return json().serializeKeltoSigPathToJson();
}

Json::Value KeltoSigPathImpl::serializeApToJson(int s, int r) const
{
    Hold hold(pathLock);
    return json().serializeApToJson(s, r);
}

Json::Value KeltoSigPathImpl::serializeToToggleFxJson() const
{
    Hold hold(pathLock);
    return json().serializeToToggleFxJson();
}

// ---- editing

bool KeltoSigPathImpl::ActivateFx(int s, int r)
{
    // The editing calls are one lock and one editor call each; a check or side effect of an edit
    // belongs in PathEditor, where it runs under the same lock.
    Hold hold(pathLock);
    return editor().ActivateFx(s, r);
}

bool KeltoSigPathImpl::DeactivateFx(int s, int r)
{
    Hold hold(pathLock);
    return editor().DeactivateFx(s, r);
}

bool KeltoSigPathImpl::IsActive(int s, int r)
{
    Hold hold(pathLock);
    return editor().IsActive(s, r);
}

bool KeltoSigPathImpl::SetSelected(int s, int r)
{
    Hold hold(pathLock);
    return editor().SetSelected(s, r);
}

void KeltoSigPathImpl::SetFxParameter(int s, int r, int id, float value)
{
    Hold hold(pathLock);
    editor().SetFxParameter(s, r, id, value);
}

float KeltoSigPathImpl::GetFxRealtimeData(int s, int r, int id)
{
    // Reading live data also waits for pathLock, so a meter poll can be held up by a preset load
    // in progress.
    Hold hold(pathLock);
    return editor().GetFxRealtimeData(s, r, id);
}

std::string KeltoSigPathImpl::GetFxParameterText(int s, int r, int id)
{
    Hold hold(pathLock);
    return editor().GetFxParameterText(s, r, id);
}

void KeltoSigPathImpl::SetMixerParams(int type, float value, int& automationSlot)
{
    // Whatever the editor writes to automationSlot reaches the caller, since the reference is
    // passed straight on. The splitter call below works the same way.
    Hold hold(pathLock);
    editor().SetMixerParams(type, value, automationSlot);
}

void KeltoSigPathImpl::SetSplitterParams(int param, float value, int& automationSlot)
{
    Hold hold(pathLock);
    editor().SetSplitterParams(param, value, automationSlot);
}

bool KeltoSigPathImpl::ExchangeFx(int s1, int r1, int s2, int r2)
{
    // Both addresses are resolved under one hold of the lock, so no other locked call can shift
    // the blocks in between.
    Hold hold(pathLock);
    return editor().ExchangeFx(s1, r1, s2, r2);
}

void KeltoSigPathImpl::ChangeFxPath(int s, int r, int toS, int toR)
{
    Hold hold(pathLock);
    editor().ChangeFxPath(s, r, toS, toR);
}

void KeltoSigPathImpl::Remove(int s, int r)
{
    Hold hold(pathLock);
    editor().Remove(s, r);
}

void KeltoSigPathImpl::SelectChannel(int channel)
{
    Hold hold(pathLock);
    editor().SelectChannel(channel);
}

void KeltoSigPathImpl::ToggleDualPath()
{
    Hold hold(pathLock);
    editor().ToggleDualPath();
}

void KeltoSigPathImpl::NewFx(int s, int r, std::string descriptor, std::string ampId,
                             std::string distortionId, bool replace)
{
    // The strings are by-value copies, so the caller's own may change while this call waits for
    // the lock.
    Hold hold(pathLock);
    editor().NewFx(s, r, descriptor, ampId, distortionId, replace);
}

// ---- custom amplifiers and pedals

Json::Value KeltoSigPathImpl::GetBinaryData(int s, int r, int dataIndex, int)
{
    // The fourth argument is unnamed because nothing here uses it.
    Hold hold(pathLock);
    return custom().GetBinaryData(s, r, dataIndex);
}

std::string KeltoSigPathImpl::GetAmpCabParameterText(int s, int r, int id)
{
    Hold hold(pathLock);
    return custom().GetAmpCabParameterText(s, r, id);
}

Json::Value KeltoSigPathImpl::serializeAmpCabDataToJson(int s, int r)
{
    Hold hold(pathLock);
    return custom().serializeAmpCabDataToJson(s, r);
}

void KeltoSigPathImpl::SetAmpCabDataParameter(int s, int r, int id, float value)
{
    // Amplifier and cabinet values go through PathCustomModels, while ordinary effect parameters
    // go through PathEditor in SetFxParameter.
    Hold hold(pathLock);
    custom().SetAmpCabDataParameter(s, r, id, value);
}

std::string KeltoSigPathImpl::GetAmpCabType(int s, int r)
{
    Hold hold(pathLock);
    return custom().GetAmpCabType(s, r);
}

std::string KeltoSigPathImpl::getAmpIcon(int s, int r)
{
    Hold hold(pathLock);
    return custom().getAmpIcon(s, r);
}

Json::Value KeltoSigPathImpl::getAmpPanelData(int s, int r)
{
    Hold hold(pathLock);
    return custom().getAmpPanelData(s, r);
}

Json::Value KeltoSigPathImpl::getAmpMetaData(int s, int r)
{
    Hold hold(pathLock);
    return custom().getAmpMetaData(s, r);
}

Json::Value KeltoSigPathImpl::DisplayInfoOfWavFile(int s, int r)
{
    Hold hold(pathLock);
    return custom().DisplayInfoOfWavFile(s, r);
}

std::string KeltoSigPathImpl::getDistPedalIcon(int s, int r)
{
    Hold hold(pathLock);
    return custom().getDistPedalIcon(s, r);
}

std::string KeltoSigPathImpl::getDistCustomBackground(int s, int r)
{
    Hold hold(pathLock);
    return custom().getDistCustomBackground(s, r);
}

Json::Value KeltoSigPathImpl::getDistMetaData(int s, int r)
{
    Hold hold(pathLock);
    return custom().getDistMetaData(s, r);
}

Json::Value KeltoSigPathImpl::getDistPanelData(int s, int r)
{
    Hold hold(pathLock);
    return custom().getDistPanelData(s, r);
}

SPIndex KeltoSigPathImpl::findFirstOfDistPedalOnSigPathByPedalID(std::string pedalId)
{
    // The address describes the path as it is under this hold; a later edit can move the pedal, so
    // look it up again instead of keeping it.
    Hold hold(pathLock);
    return custom().findFirstOfDistPedalOnSigPathByPedalID(pedalId);
}

bool KeltoSigPathImpl::getAmpBackgroundImgPath(std::string& path1, std::string& path2)
{
    // The two paths come back through the reference arguments, the return value being only a flag.
    Hold hold(pathLock);
    return custom().getAmpBackgroundImgPath(path1, path2);
}

void KeltoSigPathImpl::setAmpBackgroundImgUrl(std::string& url1, std::string& url2)
{
    Hold hold(pathLock);
    custom().setAmpBackgroundImgUrl(url1, url2);
}

std::map<std::string, std::string> KeltoSigPathImpl::getAllDistPedalBackgroundImgPathOnSigPath()
{
    // The map is returned by value, so the caller can walk it without holding the lock.
    Hold hold(pathLock);
    return custom().getAllDistPedalBackgroundImgPathOnSigPath();
}

void KeltoSigPathImpl::setDistBackgroundImgUrl(int s, int r, std::string& url)
{
    Hold hold(pathLock);
    custom().setDistBackgroundImgUrl(s, r, url);
}

bool KeltoSigPathImpl::hasIRLoaderAmpOnSigPath()
{
    Hold hold(pathLock);
    return custom().hasIRLoaderAmpOnSigPath();
}

bool KeltoSigPathImpl::hasNewPackOnSigPath(const Json::Value& gearConfig)
{
    Hold hold(pathLock);
    return custom().hasNewPackOnSigPath(gearConfig);
}

// ---- MIDI and automation

Json::Value KeltoSigPathImpl::serializeQueryFxMidiAssignments(int s, int r) const
{
    // Assignments and toggles use PathMidi; the controller and automation calls further down
    // bypass it and ask the model directly.
    Hold hold(pathLock);
    return midi().serializeQueryFxMidiAssignments(s, r);
}

bool KeltoSigPathImpl::setupMidi(int s, int r, int param, int cc)
{
    Hold hold(pathLock);
    return midi().setupMidi(s, r, param, cc);
}

void KeltoSigPathImpl::ToggleAmpOrFxAmp1(Json::Value& out)
{
    // The toggles report through out, which the caller supplies; only ToggleAmpOrFxAmp2 also
    // returns a flag.
    Hold hold(pathLock);
    midi().ToggleAmpOrFxAmp1(out);
}

bool KeltoSigPathImpl::ToggleAmpOrFxAmp2(Json::Value& out)
{
    Hold hold(pathLock);
    return midi().ToggleAmpOrFxAmp2(out);
}

void KeltoSigPathImpl::ToggleFxByName(const std::string& name, Json::Value& out)
{
    Hold hold(pathLock);
    midi().ToggleFxByName(name, out);
}

void KeltoSigPathImpl::ProcessMidi(int cc, int value, Notify notify)
{
    // The lock is held for the whole call, so a notify the model makes within it runs under
    // pathLock and should stay short.
    Hold hold(pathLock);
    soundFlowModel->ProcessMidi(cc, value, notify);
}

std::wstring KeltoSigPathImpl::getParameterNameIfFoundAutomation(int slot)
{
    Hold hold(pathLock);
    return soundFlowModel->getParameterNameIfFoundAutomation(slot);
}

int KeltoSigPathImpl::getAutomationIfFound(int s, int r, int param)
{
    Hold hold(pathLock);
    return soundFlowModel->getAutomationIfFound(s, r, param);
}

float KeltoSigPathImpl::getFirstAutomationValue(int slot)
{
    Hold hold(pathLock);
    return soundFlowModel->getFirstAutomationValue(slot);
}

void KeltoSigPathImpl::processAutomationIfNeed(int slot, float value, Notify notify, bool& powerChanged)
{
    // powerChanged is passed on by reference, and notify is subject to the same lock as in
    // ProcessMidi.
    Hold hold(pathLock);
    soundFlowModel->processAutomationIfNeed(slot, value, notify, powerChanged);
}

bool KeltoSigPathImpl::checkAndSetAutomation(int slot, int s, int r, int param)
{
    // Check and assignment happen under one hold, so two threads cannot both claim a slot between
    // the two steps.
    Hold hold(pathLock);
    return soundFlowModel->checkAndSetAutomation(slot, s, r, param);
}

void KeltoSigPathImpl::clearAutomation(int slot)
{
    Hold hold(pathLock);
    soundFlowModel->clearAutomation(slot);
}

bool KeltoSigPathImpl::isAutomationSet(int slot)
{
    Hold hold(pathLock);
    return soundFlowModel->isAutomationSet(slot);
}

// ---- global settings

bool KeltoSigPathImpl::switchGlobalSettings(int slot)
{
    // The manager has no lock of its own, so each call to it from here must hold pathLock, as it
    // changes the same model the editing calls use.
    Hold hold(pathLock);
    return globalSettingsManager->switchGlobalSettings(slot);
}

Json::Value KeltoSigPathImpl::getCurrentGloableSettings()
{
    Hold hold(pathLock);
    return globalSettingsManager->getCurrentGloableSettings();
}

Json::Value KeltoSigPathImpl::getAllGloableSettings()
{
    Hold hold(pathLock);
    return globalSettingsManager->getAllGloableSettings();
}

bool KeltoSigPathImpl::setAllGloableSettings(Json::Value settings)
{
    Hold hold(pathLock);
    return globalSettingsManager->setAllGloableSettings(settings);
}

bool KeltoSigPathImpl::setGlobalEqParam(int index, float value)
{
    Hold hold(pathLock);
    return globalSettingsManager->setGlobalEqParam(index, value);
}

bool KeltoSigPathImpl::SetGlobalEqEnable(bool on)
{
    Hold hold(pathLock);
    return globalSettingsManager->SetGlobalEqEnable(on);
}

bool KeltoSigPathImpl::setBypassStatus(int moduleIndex, bool isActive)
{
    // Reaches into the custom amplifiers on the path, so it must not overlap with an edit that
    // adds or removes them.
    Hold hold(pathLock);
    return globalSettingsManager->setBypassStatus(moduleIndex, isActive);
}

// ---- graph node

void KeltoSigPathImpl::onSystemParamChanged(const SystemParam& sp)
{
    // No path lock: settings pushes may come from the audio thread (a host's tempo).
    soundFlowModel->onSystemParamChanged(sp);
}

// Does no audio work: it ignores its argument, null included, touches no state and reports false,
// so it needs no lock.
bool KeltoSigPathImpl::Process(ProcessParam*) noexcept
{
    return false;
}
