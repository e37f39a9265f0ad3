#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/FilteredChorusPair.h"

#include <array>

// The two-section rack chorus: section A on the left input, B on the right, each with its own
// oscillator (four shapes, free or synced rate), voices, base delay and wet high- and low-pass;
// then width, pans and mix. Parameters (B's are A's plus 7): 0 rate, 1 depth, 2 shape,
// 3 voices, 4 base delay, 5 high-pass, 6 low-pass; 14 width, 15 mix, 16 pan A, 17 pan B,
// 18 sync A, 19 sync B, 20 link (B follows A's rate, depth and sync).
class RackStereoChorus : public FxCommon
{
public:
    static constexpr int kSectionStride = 7;

    void onSampleRateChanged() override;
    void onBpmChanged() override;
    std::wstring getParameterText(int index) override;
    void reset() override;
    void capability(FxCapability& c) override { c = AllChannels; }

    const ChorusSection& section(int s) const noexcept { return sections[s == 0 ? 0 : 1]; }
    const ChorusMixer& mixer() const noexcept { return output; }

protected:
    RackStereoChorus();

    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void applySectionParameter(ChorusSection& section, int s, int k, float value);
    void applyRate(int s) noexcept;
    // With the link on, a linked value set on one section is set on the other as well.
    void copyToPartner(int index, float value);
    void switchLink(float value);
    std::wstring sectionText(int s, int k) const;

    std::array<bool, 2> synced{};
    FilteredChorusPair pair;
    std::array<ChorusSection, 2>& sections = pair.sections;
    ChorusMixer& output = pair.output;
    bool linked = false;
    bool reflect = false; // false while a linked value is copied, and during construction
};
