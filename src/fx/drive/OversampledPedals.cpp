/*
 * Defines seven pedals, each as one Model row plus the filters and knobs that the row cannot
 * express. Filters with fixed settings are designed in prepareFilters(), those that follow a knob
 * in applyKnob(), which receives only the indices the base does not claim for drive, tone or
 * level. The middle frequencies shown as text come from the same middleHz() functions that the
 * filters use, so display and sound agree.
 */
#include "fx/drive/OversampledPedals.h"

#include "dsp/FxFormat.h"
#include "dsp/Taper.h"
#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/PedalKnobTables.h"

namespace
{
using Fir = OversampledShaper::Fir;
using Model = OversampledPedal::Model;
using Tone = OversampledPedal::Tone;
constexpr int kNone = OversampledPedal::kNone;
constexpr float kA1 = OversampledPedal::kA1;
constexpr float kA2 = OversampledPedal::kA2;
constexpr auto kBoth = Fir::BeforeAndAfter;
constexpr auto kAfter = Fir::AfterOnly;

// count, defaults, ignores repeats, FIRs, curve gain and output, curve numerator, high-pass and
// low-pass (Hz), DC pole at 50 Hz, drive taper type and index, level index, tone set and index.
// clang-format off
constexpr Model kOverdrivePro{5, {{0.6f}, {0.6f}, {0.6f}, {0.6f}, {0.0f}},
                false, kBoth , 2.0f , 1.0f, kA1 , kA2         , 500.0f, 1000.0f, true , 1, 0, 2, Tone::SetA, 1};
// The high-pass is 0 because this pedal runs a biquad of its own there, designed in
// prepareFilters().
constexpr Model kDsOne{3, {{0.6f}, {0.5f}, {0.6f}},
                false, kBoth , 1.75f, 1.0f, kA1 , kA2         , 0.0f  , 1050.0f, false, 1, 2, 0, Tone::SetB, 1};
constexpr Model kDistortion{7, {{0.6f}, {0.4f}, {0.5f}, {0.6f}, {0.4f}, {0.6f}, {0.0f}},
                false, kBoth , 2.0f , 0.5f, kA1 , kA2         , 720.0f, 1523.0f, false, 3, 5, 4, Tone::None, kNone};
constexpr Model kOverdrive{3, {{0.5f}, {0.6f}, {0.6f}},
                true , kAfter, 1.0f , 1.0f, kA1 , kA2         , 500.0f, 0.0f   , true , 1, 2, 0, Tone::SetA, 1};
// The only row with its own curve numerator: three times kA1 and, within rounding, three times
// kA2.
constexpr Model kSABdriver{4, {{0.5f}, {0.6f}, {0.6f}, {0.0f}},
                false, kAfter, 1.0f , 1.0f, 1.5f, -0.42443132f, 750.0f, 0.0f   , true , 1, 2, 0, Tone::SetA, 1};
constexpr Model kProCoRat{3, {{0.6f}, {0.5f}, {0.5f}},
                true , kAfter, 1.0f , 1.0f, kA1 , kA2         , 241.0f, 0.0f   , false, 1, 0, 2, Tone::None, kNone};
constexpr Model kMetalZone{6, {{0.6f}, {0.6f}, {0.25f}, {0.25f}, {0.6f}, {0.6f}},
                false, kAfter, 1.0f , 1.0f, kA1 , kA2         , 720.0f, 723.0f , false, 1, 5, 0, Tone::None, kNone};
// clang-format on
} // namespace

// ---- KELTO.OverdrivePro ----

fxOverdrivePro::fxOverdrivePro() : VoicedDrive(kOverdrivePro)
{
    start();
}

std::wstring fxOverdrivePro::getParameterText(int index)
{
    if (index == 4)
        return boosting() ? L"ON" : L"OFF";
    return OversampledPedal::getParameterText(index);
}

void fxOverdrivePro::prepareFilters()
{
    PedalStages::design(m_midCut, [](FiltBiQuad& f) { f.setPK(-3.0f, 550.0f, 0.65f); });
}

void fxOverdrivePro::applyKnob(int index, float value)
{
    // The switch at index 4 needs no work here, as voice() reads it through boosting(). The
    // default 0.6 gives 18 * 0.6 - 3 = 7.8 dB.
    if (index == 3)
        PedalStages::design(m_midBoost,
                            [value](FiltBiQuad& f) { f.setPK(18.0f * value - 3.0f, 750.0f, 0.7f); });
}

// ---- KELTO.DsOne ----

FxDsOne::FxDsOne() : VoicedDrive(kDsOne)
{
    start();
}

void FxDsOne::prepareFilters()
{
    PedalStages::design(m_highPassBiquad, [](FiltBiQuad& f) { f.setHP(0.0f, 350.0f, 0.7f); });
    // The two shelves have opposite gains at the same corner, one before the curve and one after
    // it, so the low end is turned down only on its way through the curve.
    PedalStages::design(m_shelfDown, [](FiltBiQuad& f) { f.setLS(-6.0f, 250.0f, 4.0f); });
    PedalStages::design(m_shelfUp, [](FiltBiQuad& f) { f.setLS(6.0f, 250.0f, 4.0f); });
}

// ---- KELTO.Distortion ----

fxDistortionBasic::fxDistortionBasic() : VoicedDrive(kDistortion)
{
    start();
}

float fxDistortionBasic::middleHz(float v) noexcept
{
    return 1800.0f * audioTaper(v) + 200.0f;
}

std::wstring fxDistortionBasic::getParameterText(int index)
{
    const float v = getParameter(index);
    if (index == 2)
    {
        const float hz = middleHz(v);
        return wstringWithFormat(hz < 1000.0f ? L"%1.1fHz" : L"%1.0fHz", static_cast<double>(hz));
    }
    if (index == 6)
        return v < 0.5f ? L"OFF" : L"ON";
    return OversampledPedal::getParameterText(index);
}

// The gain and frequency knobs share one peak filter, so a change of either designs it whole.
void fxDistortionBasic::designMiddle(float db, float v) noexcept
{
    PedalStages::design(m_middle, [db, v](FiltBiQuad& f) { f.setPK(db, middleHz(v), 1.0f); });
}

void fxDistortionBasic::applyKnob(int index, float value)
{
    // Knobs 0, 1 and 3 map 0..1 to -12..12 dB, with 0 dB at 0.5; the other cases leave db unused.
    const float db = 24.0f * value - 12.0f;
    switch (index)
    {
    case 0:
        PedalStages::design(m_treble, [db](FiltBiQuad& f) { f.setPK(db, 3500.0f, 1.0f); });
        break;
    case 1:
        designMiddle(db, param(2));
        break;
    case 2:
        // The changed knob arrives as value and the other is read from its stored parameter, so
        // its gain is worked out again with the formula above.
        designMiddle(24.0f * param(1) - 12.0f, value);
        break;
    case 3:
        PedalStages::design(m_bass, [db](FiltBiQuad& f) { f.setPK(db, 90.0f, 1.0f); });
        break;
    default: // 6: the boost switch sets the curve again
        // The default 0.0 gives 2.0, the same gain as the Model row.
        setCurveGain(value < 0.5f ? 2.0f : 4.0f);
        break;
    }
}

// ---- Overdrive ----

fxOverdrive::fxOverdrive() : VoicedDrive(kOverdrive)
{
    start();
}

void fxOverdrive::prepareFilters()
{
    PedalStages::design(m_midCut, [](FiltBiQuad& f) { f.setPK(-10.0f, 550.0f, 0.65f); });
}

// ---- SABdriver ----

fxDistortionOCD::fxDistortionOCD() : VoicedDrive(kSABdriver)
{
    start();
}

std::wstring fxDistortionOCD::getParameterText(int index)
{
    // Tells the filters that run: the higher pair from 0.5 on.
    if (index == 3)
        return highMode(getParameter(3)) ? L"HP" : L"LP";
    return OversampledPedal::getParameterText(index);
}

void fxDistortionOCD::prepareFilters()
{
    PedalStages::design(m_shelf, [](FiltBiQuad& f) { f.setLS(4.5f, 125.0f, 3.0f); });
}

void fxDistortionOCD::applyKnob(int index, float value)
{
    if (index != 3)
        return;
    // Peak and low-pass change together: the default 0.0 gives 525 Hz and 1000 Hz, 0.5 already
    // gives 825 Hz and 1350 Hz.
    const bool high = highMode(value);
    PedalStages::design(m_peak, [high](FiltBiQuad& f) { f.setPK(-10.0f, high ? 825.0f : 525.0f, 0.65f); });
    m_lowPass.design(high ? 1350.0f : 1000.0f);
}

// ---- ProCoRat ----

FxProCoRat::FxProCoRat() : VoicedDrive(kProCoRat)
{
    start();
}

void FxProCoRat::applyKnob(int index, float value)
{
    // The row's low-pass is 0, so the filter is designed only here. The default 0.5 gives 4500 *
    // 0.5 + 500 = 2750 Hz.
    if (index == 1)
        m_lowPass.design(4500.0f * value + 500.0f);
}

// ---- MetalZoneMT2 ----

FxMetalZoneMT2::FxMetalZoneMT2() : VoicedDrive(kMetalZone)
{
    start();
}

float FxMetalZoneMT2::middleHz(float v) noexcept
{
    return 4800.0f * audioTaper(v) + 200.0f;
}

std::wstring FxMetalZoneMT2::getParameterText(int index)
{
    const float v = getParameter(index);
    // Keep this formula equal to the one in applyKnob(), or the text shows another gain than the
    // filter has.
    if (index == 1 || index == 2 || index == 4)
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(30.0f * v - 15.0f));
    if (index == 3)
        return wstringWithFormat(L"%1.0fHz", static_cast<double>(middleHz(v)));
    return OversampledPedal::getParameterText(index);
}

void FxMetalZoneMT2::designMiddle(float db, float v) noexcept
{
    PedalStages::design(m_middle, [db, v](FiltBiQuad& f) { f.setPK(db, middleHz(v), 1.0f); });
}

void FxMetalZoneMT2::applyKnob(int index, float value)
{
    // The default 0.25 of knob 2 gives 30 * 0.25 - 15 = -7.5 dB; knob 3 is a frequency and ignores
    // db.
    const float db = 30.0f * value - 15.0f;
    switch (index)
    {
    case 1:
        PedalStages::design(m_low, [db](FiltBiQuad& f) { f.setPK(db, 82.0f, 1.0f); });
        break;
    case 2:
        designMiddle(db, param(3));
        break;
    case 3:
        designMiddle(30.0f * param(2) - 15.0f, value);
        break;
    // The base takes 0 and 5, so only 4 is left.
    default: // 4
        PedalStages::design(m_high, [db](FiltBiQuad& f) { f.setPK(db, 4500.0f, 1.0f); });
        break;
    }
}
