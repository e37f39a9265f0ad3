/*
 * Passes block, mixer, MIDI and automation operations on to the attached signal path. Most methods
 * are a null test and one call, with the facade's answer returned unchanged; the null test is what
 * lets the page or the host call in before the processor has attached anything. The methods at the
 * end do more: mixer and splitter changes report a bound automation slot through an event, and
 * MIDI values are checked and converted to int. The preset store and its lock are not used here,
 * so these calls do not wait for a preset operation at this level.
 */
#include "state/KeltoSigPathModel.h"

#include <cmath>
#include <utility>

// Until the processor attaches the facade every operation gives its neutral result; nothing
// reaches a null facade.

Json::Value KeltoSigPathModel::serializeKeltoSigPathToJson() const
{
    // Json::Value() is JSON null, not an empty object, so a caller should test isNull() before
    // reading members.
    return m_keltoSigPath != nullptr ? m_keltoSigPath->serializeKeltoSigPathToJson() : Json::Value();
}

Json::Value KeltoSigPathModel::serializeApToJson(int s, int r) const
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->serializeApToJson(s, r) : Json::Value();
}

Json::Value KeltoSigPathModel::serializeToToggleFxJson() const
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->serializeToToggleFxJson() : Json::Value();
}

Json::Value KeltoSigPathModel::serializeQueryFxMidiAssignments(int s, int r) const
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->serializeQueryFxMidiAssignments(s, r) : Json::Value();
}

bool KeltoSigPathModel::setupMidi(int s, int r, int param, int cc)
{
    // The false given without a facade looks the same as a false from the facade itself; a caller
    // cannot tell the two apart. The same holds for the other bool operations below.
    return m_keltoSigPath != nullptr ? m_keltoSigPath->setupMidi(s, r, param, cc) : false;
}

bool KeltoSigPathModel::ActivateFx(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->ActivateFx(s, r) : false;
}

bool KeltoSigPathModel::DeactivateFx(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->DeactivateFx(s, r) : false;
}

bool KeltoSigPathModel::IsActive(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->IsActive(s, r) : false;
}

bool KeltoSigPathModel::SetSelected(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->SetSelected(s, r) : false;
}

void KeltoSigPathModel::SetFxParameter(int s, int r, int id, float value)
{
    // The void operations drop the call when nothing is attached. The value is not stored, so it
    // is not replayed once a facade arrives.
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->SetFxParameter(s, r, id, value);
}

std::string KeltoSigPathModel::GetFxParameterText(int s, int r, int id)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->GetFxParameterText(s, r, id) : std::string();
}

float KeltoSigPathModel::GetFxRealtimeData(int s, int r, int id)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->GetFxRealtimeData(s, r, id) : 0.0f;
}

Json::Value KeltoSigPathModel::GetBinaryData(int s, int r, int dataIndex, int spare)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->GetBinaryData(s, r, dataIndex, spare) : Json::Value();
}

bool KeltoSigPathModel::ExchangeFx(int s1, int r1, int s2, int r2)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->ExchangeFx(s1, r1, s2, r2) : false;
}

void KeltoSigPathModel::ChangeFxPath(int s, int r, int toS, int toR)
{
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->ChangeFxPath(s, r, toS, toR);
}

void KeltoSigPathModel::NewFx(int s, int r, std::string descriptor, std::string ampId,
                              std::string distortionId, bool replace)
{
    // The strings are taken by value and moved on, which saves a second copy; they must not be
    // read after this call.
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->NewFx(s, r, std::move(descriptor), std::move(ampId), std::move(distortionId),
                              replace);
}

void KeltoSigPathModel::Remove(int s, int r)
{
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->Remove(s, r);
}

void KeltoSigPathModel::SelectChannel(int channel)
{
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->SelectChannel(channel);
}

void KeltoSigPathModel::ToggleDualPath()
{
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->ToggleDualPath();
}

void KeltoSigPathModel::ToggleAmpOrFxAmp1(Json::Value& out)
{
    // Without a facade, out keeps whatever the caller put in it, so the caller should pass a fresh
    // value. The two toggles that follow leave it alone in the same way.
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->ToggleAmpOrFxAmp1(out);
}

bool KeltoSigPathModel::ToggleAmpOrFxAmp2(Json::Value& out)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->ToggleAmpOrFxAmp2(out) : false;
}

void KeltoSigPathModel::ToggleFxByName(const std::string& name, Json::Value& out)
{
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->ToggleFxByName(name, out);
}

std::wstring KeltoSigPathModel::getParameterNameIfFoundAutomation(int slot)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->getParameterNameIfFoundAutomation(slot)
                                     : std::wstring();
}

void KeltoSigPathModel::clearAutomation(int slot)
{
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->clearAutomation(slot);
}

bool KeltoSigPathModel::isAutomationSet(int slot)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->isAutomationSet(slot) : false;
}

float KeltoSigPathModel::getFirstAutomationValue(int slot)
{
    // The 0.0f given without a facade is also an ordinary parameter value. isAutomationSet tells
    // the cases apart, as it gives false when nothing is attached.
    return m_keltoSigPath != nullptr ? m_keltoSigPath->getFirstAutomationValue(slot) : 0.0f;
}

int KeltoSigPathModel::getAutomationIfFound(int s, int r, int param)
{
    // The fallback is -1 and not 0, because slot 0 is a real slot: reportAutomationSlot accepts
    // numbers from 0 up.
    return m_keltoSigPath != nullptr ? m_keltoSigPath->getAutomationIfFound(s, r, param) : -1;
}

bool KeltoSigPathModel::checkAndSetAutomation(int s, int r, int param, int slot)
{
    // The argument order changes here: this method takes the slot last, the facade takes it first.
    // A call with (1, 2, 7, 40) reaches the facade as (40, 1, 2, 7). All four are ints, so the
    // compiler would not notice a mix-up.
    return m_keltoSigPath != nullptr ? m_keltoSigPath->checkAndSetAutomation(slot, s, r, param) : false;
}

Json::Value KeltoSigPathModel::serializeAmpCabDataToJson(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->serializeAmpCabDataToJson(s, r) : Json::Value();
}

void KeltoSigPathModel::SetAmpCabDataParameter(int s, int r, int id, float value)
{
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->SetAmpCabDataParameter(s, r, id, value);
}

std::string KeltoSigPathModel::GetAmpCabType(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->GetAmpCabType(s, r) : std::string();
}

std::string KeltoSigPathModel::getAmpIcon(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->getAmpIcon(s, r) : std::string();
}

std::string KeltoSigPathModel::getDistPedalIcon(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->getDistPedalIcon(s, r) : std::string();
}

std::string KeltoSigPathModel::getDistCustomBackground(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->getDistCustomBackground(s, r) : std::string();
}

std::string KeltoSigPathModel::GetAmpCabParameterText(int s, int r, int id)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->GetAmpCabParameterText(s, r, id) : std::string();
}

Json::Value KeltoSigPathModel::DisplayInfoOfWavFile(int s, int r)
{
    // The fallback is an empty JSON string, unlike the null used by the other JSON getters, so
    // isNull() is false for it and isString() is true.
    return m_keltoSigPath != nullptr ? m_keltoSigPath->DisplayInfoOfWavFile(s, r) : Json::Value("");
}

Json::Value KeltoSigPathModel::getAmpPanelData(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->getAmpPanelData(s, r) : Json::Value();
}

Json::Value KeltoSigPathModel::getAmpMetaData(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->getAmpMetaData(s, r) : Json::Value();
}

Json::Value KeltoSigPathModel::getDistPanelData(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->getDistPanelData(s, r) : Json::Value();
}

Json::Value KeltoSigPathModel::getDistMetaData(int s, int r)
{
    return m_keltoSigPath != nullptr ? m_keltoSigPath->getDistMetaData(s, r) : Json::Value();
}

SPIndex KeltoSigPathModel::findFirstOfDistPedalOnSigPathByPedalID(std::string pedalId)
{
    // SPIndex{} is a value-initialised index. Both branches must have the same type, so a bare {}
    // would not compile here.
    return m_keltoSigPath != nullptr
               ? m_keltoSigPath->findFirstOfDistPedalOnSigPathByPedalID(std::move(pedalId))
               : SPIndex{};
}

// The host's automation slot follows a parameter bound to one.
void KeltoSigPathModel::reportAutomationSlot(int slot)
{
    // A negative slot means that no automation is bound, and no event is sent. Slot 0 passes the
    // test and is reported.
    if (slot >= 0)
        trigger("onUpdateAutoParam", {{"autoParamId", std::make_shared<CVVariant>(slot)}});
}

void KeltoSigPathModel::SetMixerParams(int type, float value)
{
    // Starts at -1 so that nothing is reported when no facade is attached or the facade leaves the
    // slot alone. It is handed over as the last argument for the facade to fill in.
    int slot = -1;
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->SetMixerParams(type, value, slot);
    reportAutomationSlot(slot);
}

void KeltoSigPathModel::SetSplitterParams(int param, float value)
{
    // Same rule as in SetMixerParams: the report comes after the change has been made, and -1
    // keeps it silent.
    int slot = -1;
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->SetSplitterParams(param, value, slot);
    reportAutomationSlot(slot);
}

// Converting a float outside the range of int is undefined in C++, so the range test has to come
// before the cast. The bound of 2.0e9 lies below the largest int, 2147483647. The cast drops the
// fraction: 63.9 becomes 63. For a dropped value notify is not called either.
void KeltoSigPathModel::ProcessMidi(int cc, float value, Notify notify)
{
    // A value no controller can send (NaN, infinite, beyond int) is dropped, not converted.
    if (m_keltoSigPath != nullptr && std::isfinite(value) && std::fabs(value) < 2.0e9f)
        m_keltoSigPath->ProcessMidi(cc, static_cast<int>(value), std::move(notify));
}

void KeltoSigPathModel::processAutomationIfNeed(int slot, float value, Notify notify)
{
    // The facade's signature asks for this flag; its result is not used here or passed to the
    // caller.
    bool powerChanged = false;
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->processAutomationIfNeed(slot, value, std::move(notify), powerChanged);
}
