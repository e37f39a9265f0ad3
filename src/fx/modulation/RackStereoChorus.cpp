/*
 * Turns the parameters of a two-section chorus into section and mixer settings and shows them as
 * text. applyParameter splits indices below 14 into section and offset and handles the rest
 * itself; the audio runs through the pair, which holds the sections and mixer being set. With the
 * link on, a rate, depth or sync change is set on the partner through setParameter, and the
 * reflect flag keeps it from being copied back.
 */
#include "fx/modulation/RackStereoChorus.h"

#include "dsp/FxFormat.h"
#include "fx/modulation/ChorusRates.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {
    {0.3f}, {0.5f}, {0.0f}, {0.3f}, {0.5f}, {0.0f}, {1.0f}, // section A
    {0.0f}, {0.5f}, {0.0f}, {0.3f}, {0.5f}, {0.0f}, {1.0f}, // section B
    {0.2f}, {1.0f}, {0.0f}, {1.0f}, {0.0f}, {0.0f}, {0.0f},
};
constexpr int kWidth = 14, kMix = 15, kPanA = 16, kPanB = 17, kSyncA = 18, kSyncB = 19, kLink = 20;

// Four equal ranges, each with its lower bound included: 0.25 and the default 0.3 give 2 voices,
// 0.75 gives 4.
int voicesOf(float v) noexcept
{
    return v < 0.25f ? 1 : v < 0.5f ? 2 : v < 0.75f ? 3 : 4;
}

float highPassHz(float v) noexcept
{
    return 20.0f + 480.0f * v;
}

float lowPassHz(float v) noexcept
{
    return 1000.0f + 17000.0f * v;
}

std::wstring panText(float v)
{
    // The cast drops the fraction, so values within a hundredth of the centre read 0: 0.495 does,
    // while 0.25 gives 25L.
    if (static_cast<int>((v - 0.5f) * 100.0f) == 0)
        return L"0";
    if (v < 0.5f)
        return wstringWithFormat(L"%dL", static_cast<int>((0.5f - v) * 100.0f));
    return wstringWithFormat(L"%dR", static_cast<int>((v - 0.5f) * 100.0f));
}

std::wstring onOff(bool on)
{
    return on ? L"ON" : L"OFF";
}
} // namespace

RackStereoChorus::RackStereoChorus()
{
    defineParameters(kParameters);
    // The syncs come last, since applying one sets its section's rate again from the stored value.
    // reflect is still false, so nothing is copied across.
    reapplyParameters({0, 1, 2, 3, 4, 5, 6, 16, 7, 8, 9, 10, 11, 12, 13, 17, 14, 15, 20, 18, 19});
    reflect = true;
}

void RackStereoChorus::onSampleRateChanged()
{
    for (ChorusSection& s : sections)
        s.side.line.clear();
    // Depth, base delay and filters are applied again, each section from its own stored values, so
    // the copy to the partner is held off meanwhile.
    reflect = false;
    reapplyParameters({1, 8, 4, 11, 5, 6, 12, 13});
    reflect = true;
}

// A synced rate keeps its note value at the new tempo.
void RackStereoChorus::onBpmChanged()
{
    for (int s = 0; s < 2; ++s)
        if (synced[static_cast<size_t>(s)])
            applyRate(s);
}

void RackStereoChorus::reset()
{
    for (ChorusSection& s : sections)
        s.side.line.clear();
}

void RackStereoChorus::applyParameter(int index, float value)
{
    if (index < kWidth)
    {
        const int s = index / kSectionStride;
        applySectionParameter(sections[static_cast<size_t>(s)], s, index % kSectionStride, value);
        return;
    }
    switch (index)
    {
    case kWidth:
        output.setWidth(value);
        break;
    case kMix:
        output.mix = value;
        break;
    case kPanA:
        output.panA = value;
        break;
    case kPanB:
        output.panB = value;
        break;
    case kSyncA:
    case kSyncB:
        synced[static_cast<size_t>(index - kSyncA)] = value >= 0.5f;
        applyRate(index - kSyncA);
        copyToPartner(index, value);
        break;
    case kLink:
        switchLink(value);
        break;
    default:
        break;
    }
}

void RackStereoChorus::applySectionParameter(ChorusSection& section, int s, int k, float value)
{
    const float fs = LibCommon::sampleRate;
    switch (k)
    {
    case 0:
        section.setRate(value, synced[static_cast<size_t>(s)], bpm());
        copyToPartner(s * kSectionStride, value);
        break;
    case 1:
        section.setDepth(value);
        copyToPartner(s * kSectionStride + 1, value);
        break;
    case 2:
        section.shape = ChorusSection::fourShapes(value);
        break;
    case 3:
        section.side.voices = voicesOf(value);
        break;
    case 4:
        section.side.setBaseDelay(static_cast<float>(1.0 + 19.0 * static_cast<double>(value)), fs);
        break;
    case 5:
        section.firstFilter.setHP(0.0f, highPassHz(value), 2.0f);
        break;
    default:
        section.secondFilter.setLP(0.0f, lowPassHz(value), 2.0f);
        break;
    }
}

// Bypasses setParameter, so a tempo or sync change reaches the oscillator without a link copy.
void RackStereoChorus::applyRate(int s) noexcept
{
    sections[static_cast<size_t>(s)].setRate(param(s * kSectionStride), synced[static_cast<size_t>(s)],
                                             bpm());
}

void RackStereoChorus::copyToPartner(int index, float value)
{
    if (!linked || !reflect)
        return;
    // 18 and 19 swap; a section index moves by 7, so 1 gives 8 and 8 gives 1.
    const int partner = index >= kSyncA
                            ? (index == kSyncA ? kSyncB : kSyncA)
                            : (index < kSectionStride ? index + kSectionStride : index - kSectionStride);
    // setParameter comes back through applyParameter to this method; with reflect left true the
    // two sections would copy to each other without end.
    reflect = false;
    setParameter(partner, value);
    reflect = true;
}

void RackStereoChorus::switchLink(float value)
{
    linked = value > 0.5f;
    if (!linked)
        return;
    // A's values win. B's rate is first set under its old sync flag, and the sync set last applies
    // it again under the new one. reflect may already be false on entry, so its former state is
    // put back.
    const bool was = reflect;
    reflect = false;
    setParameter(kSectionStride, param(0));
    setParameter(kSectionStride + 1, param(1));
    setParameter(kSyncB, param(kSyncA));
    reflect = was;
}

std::wstring RackStereoChorus::getParameterText(int index)
{
    if (index < kWidth)
        return sectionText(index / kSectionStride, index % kSectionStride);
    const float v = param(index);
    switch (index)
    {
    case kWidth:
    case kMix:
        return wstringWithFormat(L"%d", static_cast<int>(100.0f * v));
    case kPanA:
    case kPanB:
        return panText(v);
    case kSyncA:
    case kSyncB:
        return onOff(v >= 0.5f);
    case kLink:
        // Exactly 0.5 reads OFF, as in switchLink, whereas a sync is on from 0.5.
        return onOff(v > 0.5f);
    default:
        return FxCommon::getParameterText(index);
    }
}

std::wstring RackStereoChorus::sectionText(int s, int k) const
{
    static const wchar_t* const kShapes[] = {L"Sin", L"Tri", L"SawUp", L"SawDown"};
    const float v = param(s * kSectionStride + k);
    switch (k)
    {
    case 0:
        if (synced[static_cast<size_t>(s)])
            return ChorusSection::noteName(v);
        return wstringWithFormat(L"%1.2fHz", static_cast<double>(ChorusRates::freeRate(v)));
    case 2:
        // Indexed by the shape's number, so kShapes must keep the order of the shapes.
        return kShapes[static_cast<int>(ChorusSection::fourShapes(v))];
    case 3:
        return wstringWithFormat(L"%d", voicesOf(v));
    case 5:
    {
        const float hz = highPassHz(v);
        return wstringWithFormat(hz < 100.0f ? L"%1.1fHz" : L"%1.0fHz", static_cast<double>(hz));
    }
    case 6:
    {
        const float hz = lowPassHz(v);
        return wstringWithFormat(hz < 10000.0f ? L"%1.1fKHz" : L"%1.0fKHz",
                                 static_cast<double>(hz / 1000.0f));
    }
    default:
        // Depth and base delay read 0.0 to 10.0: the default base delay shows 5.0 although it is
        // applied as 10.5.
        return wstringWithFormat(L"%1.1f", static_cast<double>(v * 10.0f));
    }
}

void RackStereoChorus::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    pair.process(p);
}
